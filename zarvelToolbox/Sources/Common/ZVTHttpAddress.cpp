/*
 * Splits an address into host, port and path and lets it through only if all three pass a
 * character check, since they later go into a request and a resolver call. Parse cuts the text
 * first and validates last, and Resolve uses the same path check or Parse itself, so a redirect
 * target meets the same rules as a first address.
 */
#include "ZVTHttpAddress.h"

#include <cstdlib>

namespace {

bool IsHostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool IsValidHost(std::string_view host)
{
    if (host.empty())
        return false;
    // Only the characters between the brackets are checked; whether they form a real address is
    // left to the resolver. "[]" is too short.
    if (host.front() == '[')
        return host.size() > 2 && host.back() == ']' &&
               host.substr(1, host.size() - 2).find_first_not_of("0123456789abcdefABCDEF:.") == std::string_view::npos;
    for (char c : host)
        if (!IsHostCharacter(c))
            return false;
    return true;
}

bool IsValidPort(std::string_view port)
{
    // Five digits at most keeps strtol far from overflow; the range check then refuses 0 and
    // 65536.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    const long value = std::strtol(std::string(port).c_str(), nullptr, 10);
    return value >= 1 && value <= 65535;
}

// A request line and header must not be split or extended by the path.
bool IsValidPath(std::string_view path)
{
    if (path.empty() || path.front() != '/')
        return false;
    for (char c : path)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return false;
    return true;
}

} // namespace

std::optional<ZVTHttpAddress> ZVTHttpAddress::Parse(std::string_view address)
{
    constexpr std::string_view schemes[] = {"http://", "feed://"};
    bool known = false;
    for (std::string_view scheme : schemes) {
        if (address.substr(0, scheme.size()) == scheme) {
            address.remove_prefix(scheme.size());
            known = true;
            break;
        }
    }
    if (!known)
        return std::nullopt;

    const size_t slash = address.find('/');
    std::string_view authority = address.substr(0, slash);
    ZVTHttpAddress parsed;
    if (slash != std::string_view::npos)
        parsed.path = std::string(address.substr(slash));
    const size_t bracketEnd = authority.rfind(']');
    const size_t colon = authority.rfind(':');
    // A colon starts a port only after the closing bracket. "[::1]:8080" has its bracket at 4 and
    // last colon at 5, giving port 8080; in "[::1]" the last colon is at 2, so port 80 stays.
    if (colon != std::string_view::npos && (bracketEnd == std::string_view::npos || colon > bracketEnd)) {
        parsed.port = std::string(authority.substr(colon + 1));
        authority = authority.substr(0, colon);
    }
    parsed.host = std::string(authority);
    if (!IsValidHost(parsed.host) || !IsValidPort(parsed.port) || !IsValidPath(parsed.path))
        return std::nullopt;
    return parsed;
}

std::optional<ZVTHttpAddress> ZVTHttpAddress::Resolve(std::string_view location) const
{
    // "//other/x" names another host, not a path, so it goes to Parse, which refuses it for
    // lacking a scheme. A relative "next.xml" ends the same way.
    if (!location.empty() && location.front() == '/' && (location.size() < 2 || location[1] != '/')) {
        if (!IsValidPath(location))
            return std::nullopt;
        ZVTHttpAddress sameHost = *this;
        sameHost.path = std::string(location);
        return sameHost;
    }
    return Parse(location);
}
