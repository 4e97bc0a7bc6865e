#pragma once

#include <optional>
#include <string>
#include <string_view>

// An address the HTTP layer accepts, taken apart.
struct ZVTHttpAddress {
    std::string host;
    std::string port = "80";
    std::string path = "/";

    // "http://" or "feed://" (exact), a host of letters, digits, "." and "-"
    // (or a bracketed IPv6 literal), an optional port, and a path without
    // spaces or control characters. Nothing for anything else.
    static std::optional<ZVTHttpAddress> Parse(std::string_view address);
    // The target of a redirect seen from this address: an absolute address
    // as Parse takes it, or a path on the same host.
    std::optional<ZVTHttpAddress> Resolve(std::string_view location) const;
    // The Host header's value.
    std::string hostHeader() const { return port == "80" ? host : host + ":" + port; }
};
