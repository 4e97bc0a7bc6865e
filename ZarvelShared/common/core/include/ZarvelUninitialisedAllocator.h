#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

// An allocator whose resize leaves new elements uninitialised: for buffers
// that are filled whole before they are read, so that no page is touched
// (or cleared) before its owner writes it.
template <typename T> struct ZarvelUninitialisedAllocator : std::allocator<T> {
    ZarvelUninitialisedAllocator() = default;
    template <typename U> ZarvelUninitialisedAllocator(const ZarvelUninitialisedAllocator<U>&) noexcept {}
    template <typename U> struct rebind {
        using other = ZarvelUninitialisedAllocator<U>;
    };
    template <typename U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
    template <typename U, typename... Arguments> void construct(U* at, Arguments&&... arguments)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
    }
};

// A vector of samples or bytes whose growth clears nothing.
template <typename T> using ZarvelUninitialisedVector = std::vector<T, ZarvelUninitialisedAllocator<T>>;
