/*
 * Turns .strings text into a map of keys and values. Load reads the file and hands its bytes to
 * Parse, which runs a StringsParser over them once and stores each complete entry through a
 * callback. Run tries the steps of an entry in order; the first that fails leaves its message in
 * m_problem, Run reports it, and SkipPastSemicolon finds the place to go on. The reading methods
 * share one position and one line count, so a newline passed over without Take would make later
 * line numbers too low.
 */
#include "ZarvelStringsTable.h"

#include <cstring>

#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"
#include "ZarvelUnicode.h"

namespace {

// A cursor over the text that knows its line for log lines.
class StringsParser {
public:
    // Keeps references, so text and sourceName must outlive the parser; Parse uses it as a
    // temporary within one statement.
    StringsParser(const std::string& text, const std::string& sourceName) : m_text(text), m_source(sourceName)
    {
        // The UTF-8 byte order mark is not white space to this parser and would make the first
        // entry fail.
        if (m_text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            m_position = 3;
    }

    template <typename AddEntry>
    void Run(AddEntry addEntry)
    {
        while (SkipSpaceAndComments()) {
            std::string key;
            std::string value;
            // Kept from the start of the entry, since m_line may have moved on by the time a later
            // step fails.
            const int line = m_line;
            if (ReadQuoted(key) && Expect('=') && ReadQuoted(value) && Expect(';')) {
                addEntry(std::move(key), std::move(value));
                continue;
            }
            Report(line, m_problem);
            // Every round makes progress: where no step took a character, as at a stray ";", this
            // call takes at least that one.
            SkipPastSemicolon();
        }
    }

private:
    // A badly broken file logs its first problems only.
    static constexpr int kMaxReports = 20;

    // Problems 1 to 20 are logged in full, the 21st gives the closing note and later ones are only
    // counted.
    void Report(int line, const char* problem)
    {
        ++m_reports;
        if (m_reports <= kMaxReports)
            ZarvelErrors::LogEntry("ZarvelStringsTable::Parse> %s line %d: %s; entry skipped\n", m_source.c_str(),
                                   line, problem);
        else if (m_reports == kMaxReports + 1)
            ZarvelErrors::LogEntry("ZarvelStringsTable::Parse> %s: further problems not logged\n",
                                   m_source.c_str());
    }

    bool AtEnd() const { return m_position >= m_text.size(); }
    char Peek(size_t ahead = 0) const
    {
        // The NUL given past the end matches none of the characters the parser looks for, so
        // callers can compare without asking AtEnd first.
        return m_position + ahead < m_text.size() ? m_text[m_position + ahead] : '\0';
    }
    // Must not be called at the end of the text, as it reads without a check; callers test AtEnd
    // or match a Peek first.
    char Take()
    {
        const char c = m_text[m_position++];
        if (c == '\n')
            ++m_line;
        return c;
    }

    // False at the end of the text (or of an unterminated comment).
    bool SkipSpaceAndComments()
    {
        while (!AtEnd()) {
            const char c = Peek();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                Take();
            } else if (c == '/' && Peek(1) == '/') {
                while (!AtEnd() && Peek() != '\n')
                    Take();
            } else if (c == '/' && Peek(1) == '*') {
                const int line = m_line;
                const size_t end = m_text.find("*/", m_position + 2);
                if (end == std::string::npos) {
                    ZarvelErrors::LogEntry("ZarvelStringsTable::Parse> %s line %d: unterminated comment; rest "
                                           "of the file skipped\n",
                                           m_source.c_str(), line);
                    m_position = m_text.size();
                    return false;
                }
                // Taken one by one instead of jumped over, so that the newlines in the comment are
                // counted.
                while (m_position < end + 2)
                    Take();
            } else {
                return true;
            }
        }
        return false;
    }

    // Keeps the pointer and not the text, so problem must live as long as the parser; the callers
    // pass literals. The false result lets a step fail in one return statement.
    bool Fail(const char* problem)
    {
        m_problem = problem;
        return false;
    }

    bool Expect(char wanted)
    {
        if (!SkipSpaceAndComments() || Peek() != wanted)
            return Fail(wanted == '=' ? "expected '='" : "expected ';'");
        Take();
        return true;
    }

    // Stops in front of the first character that is not a digit and leaves it unread, so the quote
    // in "\U12" still closes the string. "00E9" builds up as 0, 0, 14 and 14 * 16 + 9 = 233.
    bool ReadHex4(char32_t& value)
    {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = Peek();
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                return false;
            value = value * 16 + static_cast<char32_t>(digit);
            Take();
        }
        return true;
    }

    // \U escapes: a high surrogate followed by a \U low surrogate is one
    // character; any other surrogate becomes U+FFFD.
    bool ReadUnicodeEscape(std::string& out)
    {
        char32_t unit = 0;
        if (!ReadHex4(unit))
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF && Peek() == '\\' && Peek(1) == 'U') {
            const size_t mark = m_position;
            // Neither the backslash nor the "U" is a newline, and ReadHex4 takes digits only, so
            // going back to mark needs no correction of m_line.
            m_position += 2;
            char32_t low = 0;
            if (ReadHex4(low) && low >= 0xDC00 && low <= 0xDFFF) {
                // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                ZarvelUnicode::AppendCodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                return true;
            }
            m_position = mark;  // the second escape is read again on its own
        }
        ZarvelUnicode::AppendCodePoint(out, unit);
        return true;
    }

    // A bad escape fails the string, but the string is still read to its
    // closing quote so that the entries after it are found.
    bool ReadQuoted(std::string& out)
    {
        if (!SkipSpaceAndComments() || Peek() != '"')
            return Fail("expected a quoted string");
        Take();
        const char* badEscape = nullptr;
        while (!AtEnd()) {
            const char c = Take();
            if (c == '"')
                return badEscape == nullptr || Fail(badEscape);
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            // A backslash was the last character; another Take would read past the text.
            if (AtEnd())
                break;
            const char escaped = Take();
            switch (escaped) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case 'U':
                if (!ReadUnicodeEscape(out))
                    badEscape = "\\U needs four hexadecimal digits";
                break;
            default: badEscape = "unknown escape"; break;
            }
        }
        return Fail("unterminated string");
    }

    // Resynchronises after a bad entry: the next ";" outside a string.
    void SkipPastSemicolon()
    {
        // Starting outside a string is right for each failure: ReadQuoted stops before an opening
        // quote, behind a closing one or at the end of the text, and Expect stops between tokens.
        bool inString = false;
        while (!AtEnd()) {
            const char c = Take();
            // The escaped character is passed over, so \" does not end the string and a ";" behind
            // it is not taken for the end of the entry.
            if (inString && c == '\\' && !AtEnd())
                Take();
            else if (c == '"')
                inString = !inString;
            else if (c == ';' && !inString)
                return;
        }
    }

    const std::string& m_text;
    const std::string& m_source;
    size_t m_position = 0;
    int m_line = 1;
    const char* m_problem = "";
    int m_reports = 0;
};

} // namespace

ZarvelStringsTable ZarvelStringsTable::Parse(const std::string& text, const std::string& sourceName)
{
    ZarvelStringsTable table;
    // Checked before parsing, as UTF-16 bytes would fail as entries and fill the log with
    // misleading problems.
    if (text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0) {
        ZarvelErrors::LogEntry("ZarvelStringsTable::Parse> %s is UTF-16, not UTF-8; table ignored\n",
                               sourceName.c_str());
        return table;
    }
    StringsParser(text, sourceName).Run([&table](std::string key, std::string value) {
        // The callback runs only for entries read up to their ";", so a broken later entry leaves
        // an earlier value for the same key in place.
        table.m_entries.insert_or_assign(std::move(key), std::move(value));
    });
    return table;
}

ZarvelStringsTable ZarvelStringsTable::Load(const std::string& path, bool reportMissing)
{
    const ZarvelWholeFile file = ReadWholeFile(path, kMaxFileBytes);
    switch (file.status) {
    case ZarvelWholeFileStatus::kOk:
        return Parse(file.bytes, path);
    case ZarvelWholeFileStatus::kNoFile:
    case ZarvelWholeFileStatus::kOpenFailed:
        // Only a missing file can go unlogged; a file that is there but cannot be opened is
        // reported whatever reportMissing says.
        if (file.status == ZarvelWholeFileStatus::kOpenFailed || reportMissing)
            ZarvelErrors::LogEntry("ZarvelStringsTable::Load> cannot open %s: %s\n", path.c_str(),
                                   strerror(file.error));
        return {};
    case ZarvelWholeFileStatus::kReadFailed:
    case ZarvelWholeFileStatus::kNoMemory:
        ZarvelErrors::LogEntry("ZarvelStringsTable::Load> cannot read %s: %s\n", path.c_str(), strerror(file.error));
        return {};
    case ZarvelWholeFileStatus::kNotRegular:
    case ZarvelWholeFileStatus::kTooSmall:
    case ZarvelWholeFileStatus::kTooLarge:
        break;
    }
    ZarvelErrors::LogEntry("ZarvelStringsTable::Load> %s is not a regular file of at most %zu bytes; "
                           "table ignored\n",
                           path.c_str(), kMaxFileBytes);
    return {};
}

std::optional<std::string> ZarvelStringsTable::Find(const std::string& key) const
{
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return std::nullopt;
    return found->second;
}
