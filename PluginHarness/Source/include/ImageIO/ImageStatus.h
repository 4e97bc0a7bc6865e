#pragma once

#include <string>

// The outcome of reading or writing an image file: 0, or the host's code
// with a sentence saying what is wrong, for the user.
//   17401 unreadable or damaged, 17404 a kind of image the host does not
//   take, 130 too large to hold, 19005 missing, 1 not written, -128 cancelled.
class [[nodiscard]] ImageStatus {
public:
    static constexpr int kDamaged = 17401;
    static constexpr int kUnsupported = 17404;
    static constexpr int kTooLarge = 130;
    static constexpr int kMissing = 19005;
    static constexpr int kNotWritten = 1;
    static constexpr int kCancelled = -128;

    ImageStatus() = default;
    ImageStatus(int code, std::string message) : m_code(code), m_message(std::move(message)) {}

    static ImageStatus Ok() { return {}; }
    static ImageStatus Cancelled() { return {kCancelled, "cancelled"}; }
    // A write that failed with errno error: a full disk (or quota) says
    // so, anything else gives the system's reason.
    static ImageStatus WriteFailed(int error);
    // A library's write failure: a full disk (errno) says so, else the
    // library's message.
    static ImageStatus WriteFailed(const std::string& message);

    bool ok() const { return m_code == 0; }
    int code() const { return m_code; }
    const std::string& message() const { return m_message; }

private:
    int m_code = 0;
    std::string m_message;
};
