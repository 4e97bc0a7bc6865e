/*
 * Makes a uniquely named folder, throwing if it cannot; the destructor ignores removal errors,
 * since it must not throw.
 */
#include "TemporaryFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

TemporaryFolder::TemporaryFolder()
{
    char pattern[] = "/tmp/kv-harness-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("no temporary folder");
    m_path = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}
