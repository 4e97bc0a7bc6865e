/*
 * Closes LittleCMS profiles and transforms automatically when the unique_ptr that owns them is
 * destroyed or reset; an empty handle calls neither function.
 */
#pragma once

#include <lcms2.h>

#include <memory>

// Owning handles for LittleCMS profiles and transforms.
struct LcmsProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct LcmsTransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using LcmsProfile = std::unique_ptr<void, LcmsProfileCloser>;
using LcmsTransform = std::unique_ptr<void, LcmsTransformDeleter>;
