#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ZarvelExport.h"

// Resources of the current resource file: one file per resource in the
// current resources folder (ZarvelResourceContext), <type>/<id>.bin. Every
// length and count inside a resource is checked against its size.
inline constexpr int16_t kTkResourceNotFound = -192;

// The bytes of a resource; nothing when it is missing or unreadable.
ZARVEL_EXPORT std::optional<std::vector<uint8_t>> TkReadResource(const std::string& type, int id);
// Replaces a resource's bytes (written whole, through a temporary file):
// 0, kTkResourceNotFound without a current resource file, or an errno.
[[nodiscard]] ZARVEL_EXPORT int TkWriteResource(const std::string& type, int id, const std::vector<uint8_t>& bytes);

// Item index (from 1) of string list "STR#" id: a big-endian 16-bit count,
// then that many strings, each a length byte and its characters. Nothing
// when the list or the item is missing or the list is cut short.
ZARVEL_EXPORT std::optional<std::string> TkIndString(int listId, int index);

// The product's version from resource "vers" 1 as dotted text: its first
// byte, then the high and the low half of its second byte (3, 0x12 give
// "3.1.2"). Nothing when the resource is missing or shorter than 2 bytes.
ZARVEL_EXPORT std::optional<std::string> TkVersionResource();
// The short version string of "vers" 1: the length-prefixed text at its
// offset 6. Nothing when the resource is missing or cut short.
ZARVEL_EXPORT std::optional<std::string> TkVersionShortString();
