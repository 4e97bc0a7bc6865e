/*
 * Lets std::unique_ptr close a profile or delete a transform when its handle goes away; an empty
 * handle makes no call to LittleCMS.
 */
#pragma once

#include <lcms2.h>

#include <memory>

// Owning handles for LittleCMS profiles and transforms.
struct ZarvelLcmsProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct ZarvelLcmsTransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using ZarvelLcmsProfile = std::unique_ptr<void, ZarvelLcmsProfileCloser>;
using ZarvelLcmsTransform = std::unique_ptr<void, ZarvelLcmsTransformDeleter>;
