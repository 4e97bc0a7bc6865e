#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "ZarvelHugePages.h"

// An allocator whose resize leaves new elements uninitialised: for buffers
// that are filled whole before they are read, so that no page is touched
// (or cleared) before its owner writes it. Buffers of image size take huge
// pages, as the images do.
template <typename T> struct ZarvelUninitialisedAllocator : std::allocator<T> {
    ZarvelUninitialisedAllocator() = default;
    template <typename U> ZarvelUninitialisedAllocator(const ZarvelUninitialisedAllocator<U>&) noexcept {}
    template <typename U> struct rebind {
        using other = ZarvelUninitialisedAllocator<U>;
    };
    T* allocate(size_t count)
    {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        if (count > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        void* block = ZarvelHugePages::Allocate(count * sizeof(T));
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) noexcept { std::free(block); }
    template <typename U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
    template <typename U, typename... Arguments> void construct(U* at, Arguments&&... arguments)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
    }
};

// A vector of samples or bytes whose growth clears nothing.
template <typename T> using ZarvelUninitialisedVector = std::vector<T, ZarvelUninitialisedAllocator<T>>;
