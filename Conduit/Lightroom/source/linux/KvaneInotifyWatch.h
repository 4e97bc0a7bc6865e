#pragma once

#include <memory>
#include <string>

#include "KvaneBridgePlatform.h"
#include "ZarvelPosixHandles.h"

// A file watched through inotify: its deletion, writes, attribute and
// link changes, renames and its volume's unmounting.
class KvaneInotifyWatch : public KvaneFileWatch {
public:
    // Null when the file cannot be watched (no such file, no watches left).
    static std::unique_ptr<KvaneInotifyWatch> Open(const std::string& path);

    KvaneFileEvent Next(std::chrono::milliseconds timeout) override;

private:
    KvaneInotifyWatch() = default;

    ZarvelFileDescriptor m_queue;
};
