/*
 * Scans XML property-list text once, from one '<' to the next, and reports the first reason to
 * refuse it: an early end, nesting beyond a limit, or an integer that does not fit 64 signed bits.
 * Scanner::Run picks a handler by how the markup starts, and each handler returns the position to
 * go on from, or npos when the text ends too soon. Problems travel separately, in m_check, which
 * Run looks at after each step. This is no full XML validation: tags with other names are simply
 * stepped over.
 */
#include "ZarvelPlistXmlCheck.h"

#include <charconv>
#include <cstdint>

namespace {

using Problem = ZarvelPlistXmlProblem;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Returns a part of the same text, not a copy; text of white space alone becomes empty.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// A signed decimal, or a hexadecimal after "0x", that fits 64 signed bits.
bool IsWholeNumber(std::string_view text)
{
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // A bare "0x" is too short for this branch; as a decimal it stops at the 'x' and is refused.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // One sign may stand before the prefix: "-0x10" passes, "0x-10" and "+-5" do not.
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return false;
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // Both tests are needed: error catches overflow and missing digits, end catches leftovers as
    // in "12a".
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    // The negative side reaches one further: -9223372036854775808 passes, 9223372036854775808 does
    // not.
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    return magnitude <= limit;
}

// Keeps messages short: of a 50-byte text the first 40 bytes are shown, followed by dots.
std::string Shown(std::string_view text)
{
    constexpr size_t kShownBytes = 40;
    text = Trimmed(text);
    return "\"" + std::string(text.substr(0, kShownBytes)) + (text.size() > kShownBytes ? "...\"" : "\"");
}

class Scanner {
public:
    Scanner(std::string_view xml, size_t maxDepth) : m_xml(xml), m_maxDepth(maxDepth) {}

    ZarvelPlistXmlCheck Run()
    {
        size_t at = 0;
        while ((at = m_xml.find('<', at)) != std::string_view::npos) {
            const std::string_view rest = m_xml.substr(at);
            size_t next = std::string_view::npos;
            if (rest.starts_with("<!--"))
                next = SkipPast(at, "-->");
            else if (rest.starts_with("<![CDATA["))
                next = SkipPast(at, "]]>");
            else if (rest.starts_with("<?"))
                next = SkipPast(at, "?>");
            else if (rest.starts_with("<!"))
                next = SkipDeclaration(at);
            else
                next = Tag(at);
            // Comes before the test for npos, so that a specific problem is not reported as a
            // truncated text.
            if (m_check.problem != Problem::kNone)
                return m_check;
            if (next == std::string_view::npos)
                return Truncated();
            // Each handler returns a position after at, so the loop moves forward on every pass.
            at = next;
        }
        // A text cut after its root closed parses; one cut before does not.
        if (m_openedPlist ? !m_closedPlist : m_depth > 0)
            return Truncated();
        return m_check;
    }

private:
    // Gives the position after the end mark, or npos when it is absent.
    size_t SkipPast(size_t at, std::string_view end) const
    {
        const size_t found = m_xml.find(end, at);
        return found == std::string_view::npos ? found : found + end.size();
    }

    // <!DOCTYPE ...> with an internal subset in brackets.
    size_t SkipDeclaration(size_t at) const
    {
        // In <!DOCTYPE plist [<!ELEMENT a ANY>]> the first '>' lies inside the brackets and is
        // passed over; the second ends the declaration.
        int brackets = 0;
        for (size_t i = at + 2; i < m_xml.size(); ++i) {
            if (m_xml[i] == '[')
                ++brackets;
            else if (m_xml[i] == ']')
                --brackets;
            else if (m_xml[i] == '>' && brackets <= 0)
                return i + 1;
        }
        return std::string_view::npos;
    }

    size_t Tag(size_t at)
    {
        const size_t close = m_xml.find('>', at);
        if (close == std::string_view::npos)
            return close;
        // A '>' was found after at, so at + 1 is within the text.
        const bool closing = m_xml[at + 1] == '/';
        const size_t nameStart = at + (closing ? 2 : 1);
        size_t nameEnd = nameStart;
        // Stopping at '/' as well makes "array" the name in <array/>.
        while (nameEnd < close && !IsSpace(m_xml[nameEnd]) && m_xml[nameEnd] != '/')
            ++nameEnd;
        const std::string_view name = m_xml.substr(nameStart, nameEnd - nameStart);
        const bool empty = m_xml[close - 1] == '/';
        const bool container = name == "array" || name == "dict";
        if (closing) {
            // The test for zero keeps a stray closing tag from wrapping the unsigned depth.
            if (container && m_depth > 0)
                --m_depth;
            m_closedPlist = m_closedPlist || name == "plist";
            return close + 1;
        }
        if (name == "plist")
            m_openedPlist = m_openedPlist || !empty;
        // Only containers with content add a level. With a limit of 2, a third nested array makes
        // the depth 3 and is refused.
        if (container && !empty && ++m_depth > m_maxDepth) {
            m_check = {Problem::kTooDeep,
                       "its arrays and dictionaries are nested deeper than " + std::to_string(m_maxDepth) + " levels"};
            return close + 1;
        }
        if (name == "key" && !empty)
            return Key(close + 1);
        if (name == "integer")
            return Integer(close + 1, empty);
        return close + 1;
    }

    // Returns the position of the next '<', not one past it, so that Run handles the closing tag
    // itself.
    size_t Key(size_t from)
    {
        const size_t end = m_xml.find('<', from);
        if (end == std::string_view::npos)
            return end;
        m_lastKey = Trimmed(m_xml.substr(from, end - from));
        return end;
    }

    size_t Integer(size_t from, bool empty)
    {
        // <integer/> has no text to look for; it is refused like any other text without digits.
        const size_t end = empty ? from : m_xml.find('<', from);
        if (end == std::string_view::npos)
            return end;
        const std::string_view text = m_xml.substr(from, end - from);
        if (empty || !IsWholeNumber(text)) {
            const std::string where = m_lastKey.empty() ? std::string() : " under " + m_lastKey;
            m_check = {Problem::kBadInteger,
                       "the integer " + Shown(text) + where + " is not a whole number of 64 bits"};
        }
        return end;
    }

    ZarvelPlistXmlCheck Truncated()
    {
        return {Problem::kTruncated, "truncated (it ends before its property list does)"};
    }

    // A view only: the text must outlive the scanner.
    std::string_view m_xml;
    size_t m_maxDepth;
    // Counts arrays and dictionaries that are open at the moment.
    size_t m_depth = 0;
    // Once set, this and m_closedPlist stay set. If no plist tag was opened, Run goes by m_depth
    // to tell whether the text was cut.
    bool m_openedPlist = false;
    bool m_closedPlist = false;
    // The latest key seen at any level, used just to say in a message where a bad integer stands.
    std::string m_lastKey;
    ZarvelPlistXmlCheck m_check;
};

} // namespace

ZarvelPlistXmlCheck CheckPlistXml(std::string_view xml, size_t maxDepth)
{
    return Scanner(xml, maxDepth).Run();
}
