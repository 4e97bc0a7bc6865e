#pragma once

#include <utility>

#include "ZarvelPSImageCache.h"

// One counted reference on a ZarvelPSImageCache, dropped when the handle
// goes. Whether a reference is taken over or added is said where a handle
// is made:
//   ZarvelCacheRef::Adopt(p)   takes over a reference the caller already
//                              holds (a cache it just constructed, or one
//                              handed out to it), adding none;
//   ZarvelCacheRef::Retain(p)  adds a reference for this handle, the
//                              caller keeping its own.
// Handles are move-only, so every added reference shows as a Retain at the
// call; keeping a second reference on a held cache is
// ZarvelCacheRef::Retain(ref.get()). release() hands the reference out to
// a holder that is not a handle. Pointers from get() are borrowed.
class ZarvelCacheRef {
public:
    ZarvelCacheRef() noexcept = default;
    ~ZarvelCacheRef() { reset(); }

    [[nodiscard]] static ZarvelCacheRef Adopt(ZarvelPSImageCache* cache) noexcept { return ZarvelCacheRef(cache); }
    [[nodiscard]] static ZarvelCacheRef Retain(ZarvelPSImageCache* cache) noexcept
    {
        if (cache != nullptr)
            cache->Retain();
        return ZarvelCacheRef(cache);
    }

    ZarvelCacheRef(ZarvelCacheRef&& other) noexcept : m_cache(std::exchange(other.m_cache, nullptr)) {}
    // The held reference is dropped only after the new one is in place, so
    // assigning a handle on the same cache (or itself) never frees it.
    ZarvelCacheRef& operator=(ZarvelCacheRef&& other) noexcept
    {
        ZarvelCacheRef dropped(std::exchange(m_cache, std::exchange(other.m_cache, nullptr)));
        return *this;
    }
    ZarvelCacheRef(const ZarvelCacheRef&) = delete;
    ZarvelCacheRef& operator=(const ZarvelCacheRef&) = delete;

    // Drops the reference (deleting the cache when it was the last).
    void reset() noexcept { ZarvelPSImageCache::Release(m_cache); }
    // Hands the reference to the caller, who now has to release it; the
    // handle is empty afterwards.
    [[nodiscard]] ZarvelPSImageCache* release() noexcept { return std::exchange(m_cache, nullptr); }

    ZarvelPSImageCache* get() const noexcept { return m_cache; }
    ZarvelPSImageCache* operator->() const noexcept { return m_cache; }
    ZarvelPSImageCache& operator*() const noexcept { return *m_cache; }
    explicit operator bool() const noexcept { return m_cache != nullptr; }
    // Whether the handle holds this cache (null: holds none).
    friend bool operator==(const ZarvelCacheRef& ref, const ZarvelPSImageCache* cache) noexcept
    {
        return ref.m_cache == cache;
    }

private:
    explicit ZarvelCacheRef(ZarvelPSImageCache* cache) noexcept : m_cache(cache) {}

    ZarvelPSImageCache* m_cache = nullptr;
};
