/*
 * Turns the kernel's inotify queue into one answer per wait. Open arms one watch on one path; Next
 * waits in poll, takes in one read of events and folds them into a single result. The queue is
 * non-blocking, so the read after the poll cannot hang.
 */
#include "KvaneInotifyWatch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Unlinking a file that some process still has open raises IN_ATTRIB at once and IN_DELETE_SELF
// only after the last close, so such a deletion first reads as a change.
constexpr uint32_t kWatchedChanges = IN_DELETE_SELF | IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_UNMOUNT;

} // namespace

std::unique_ptr<KvaneInotifyWatch> KvaneInotifyWatch::Open(const std::string& path)
{
    std::unique_ptr<KvaneInotifyWatch> watch(new KvaneInotifyWatch);
    watch->m_queue.Adopt(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (!watch->m_queue.IsOpen() || path.empty() ||
        inotify_add_watch(watch->m_queue.get(), path.c_str(), kWatchedChanges) < 0)
        return nullptr;
    return watch;
}

KvaneFileEvent KvaneInotifyWatch::Next(std::chrono::milliseconds timeout)
{
    pollfd ready{m_queue.get(), POLLIN, 0};
    int count = 0;
    do {
        // A signal starts the wait over with the full timeout, not with what was left of it.
        count = poll(&ready, 1, static_cast<int>(timeout.count()));
    } while (count < 0 && errno == EINTR);
    if (count < 0)
        return KvaneFileEvent::kFailed;
    if (count == 0)
        return KvaneFileEvent::kTimedOut;
    alignas(inotify_event) char buffer[4096];
    ssize_t length = 0;
    do {
        length = read(m_queue.get(), buffer, sizeof buffer);
    } while (length < 0 && errno == EINTR);
    // An empty queue after poll reported it ready counts as a change, not as a failure.
    if (length < 0)
        return errno == EAGAIN ? KvaneFileEvent::kChanged : KvaneFileEvent::kFailed;
    // Every event the read brought counts; one deletion among them ends the
    // wait.
    bool deleted = false;
    for (ssize_t offset = 0; offset + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
        inotify_event event;
        std::memcpy(&event, buffer + offset, sizeof event);
        deleted = deleted || (event.mask & IN_DELETE_SELF) != 0;
        // Each record is a 16-byte header plus event.len bytes of name: two records without names
        // sit at offsets 0 and 16.
        offset += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
    }
    return deleted ? KvaneFileEvent::kDeleted : KvaneFileEvent::kChanged;
}
