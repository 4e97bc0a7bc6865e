/*
 * Looks extension names up as whole words in a space-separated list. The GL query parses the
 * context's version first, uses it to decide which context properties may be asked for, and reads
 * the extension string only once those properties have ruled out a profile without one.
 */
#include "ZarvelExtensionList.h"

#include <cstdio>

#include "ZarvelGL.h"

bool ZarvelExtensionListHas(const char* list, std::string_view name)
{
    if (list == nullptr || name.empty())
        return false;
    std::string_view rest(list);
    while (!rest.empty()) {
        const size_t end = rest.find(' ');
        // With no space left, end is npos and substr takes the whole remainder, so the last name
        // is compared too.
        if (rest.substr(0, end) == name)
            return true;
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return false;
}

bool ZarvelGLHasExtension(std::string_view name)
{
    // Without a current context every query answers null.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    // A version string that does not begin with "major.minor" counts as unsupported.
    if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2)
        return false;
    if (major >= 3) {
        GLint flags = 0;
        glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
        if (flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT)
            return false;
    }
    // The profile mask exists only from 3.2 on; asking an older context would leave
    // GL_INVALID_ENUM pending.
    if (major > 3 || (major == 3 && minor >= 2)) {
        GLint profile = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        if (profile & GL_CONTEXT_CORE_PROFILE_BIT)
            return false;
    }
    return ZarvelExtensionListHas(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}
