#include "ImageStatus.h"

#include <cerrno>
#include <cstring>

ImageStatus ImageStatus::WriteFailed(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return {kNotWritten, "the disk is full"};
    if (error == EFBIG)
        return {kNotWritten, "the file would exceed the file-size limit"};
    return {kNotWritten, std::string("the file cannot be written (") + std::strerror(error) + ")"};
}

ImageStatus ImageStatus::WriteFailed(const std::string& message)
{
    const int error = errno;
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return WriteFailed(error);
    return {kNotWritten, message};
}
