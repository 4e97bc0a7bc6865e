#include "KVFilterResources.h"

std::string KVFilterResourcesFolder()
{
    // Found through the bundle locator once the filter bundle exists.
    return {};
}
