/*
 * Checks entry names, turns a failed check into a text to show, and cuts text to a byte limit. The
 * check reports the first problem it finds, and a valid name gives an empty message, so callers
 * can test the text alone.
 */
#include "KVEntryName.h"

#include "KVLocalizedStrings.h"

KVEntryNameProblem KVCheckEntryName(std::string_view name)
{
    if (name.empty())
        return kEntryNameEmpty;
    // Covers "." and ".." as well as hidden names.
    if (name.front() == '.')
        return kEntryNameDotted;
    if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return kEntryNameSeparator;
    return kEntryNameValid;
}

std::string KVEntryNameMessage(KVEntryNameProblem problem)
{
    switch (problem) {
    case kEntryNameEmpty:
        return KVLocalized("(STR_NAME_EMPTY)");
    case kEntryNameDotted:
        return KVLocalized("(STR_NAME_STARTS_WITH_DOT)");
    case kEntryNameSeparator:
        return KVLocalized("(STR_NAME_HAS_SEPARATOR)");
    case kEntryNameValid:
        break;
    }
    return {};
}

namespace {

bool IsContinuationByte(char byte)
{
    // UTF-8 continuation bytes have the form 10xxxxxx.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

bool KVFitTextToByteLimit(std::string& text, std::size_t& insertion, std::size_t limit)
{
    if (text.size() <= limit)
        return false;
    if (insertion > text.size())
        insertion = text.size();
    std::size_t start = insertion;
    // Bytes go from just before the insertion point, so the text after it is kept: "abcdefg" with
    // insertion 4 and limit 5 loses "cd" and becomes "abefg" with insertion 2.
    while (start > 0 && text.size() - (insertion - start) > limit) {
        --start;
        // Steps back to the character's first byte, so that no UTF-8 character is cut in half.
        while (start > 0 && IsContinuationByte(text[start]))
            --start;
    }
    text.erase(start, insertion - start);
    insertion = start;
    return true;
}
