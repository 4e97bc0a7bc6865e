/*
 * Turns the error number of a failed write into a status for the user, with advice where the disk,
 * the quota or the file-size limit is the cause.
 */
#include "ImageStatus.h"

#include <cerrno>
#include <cstring>

ImageStatus ImageStatus::WriteFailed(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return {kNotWritten, "the disk is full (free some space on it and try again)"};
    if (error == EFBIG)
        return {kNotWritten, "the file would exceed the file-size limit (raise it with ulimit -f and try again)"};
    return {kNotWritten, std::string("the file cannot be written (") + std::strerror(error) + ")"};
}

ImageStatus ImageStatus::WriteFailed(const std::string& message)
{
    // Copied first, since later library calls may change errno.
    const int error = errno;
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return WriteFailed(error);
    return {kNotWritten, message};
}
