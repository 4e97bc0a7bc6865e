#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What the XML text of a property list is checked for before the parser
// sees it: the parser and its tree's free recurse once a level, so a text
// nested too deeply would overflow the stack, and the parser reads an
// <integer> it cannot convert ("nan", "12abc", a value past 64 bits) as 0
// or -1 without a word.
enum class ZarvelPlistXmlProblem {
    kNone,
    kTooDeep,    // arrays and dictionaries nested deeper than the limit
    kBadInteger, // an <integer> that is not a whole number of 64 bits
    kTruncated,  // the text ends inside an element or before </plist>
};

struct ZarvelPlistXmlCheck {
    ZarvelPlistXmlProblem problem = ZarvelPlistXmlProblem::kNone;
    std::string detail; // for the user: what is wrong and where
};

// Scans the text as the parser reads it: comments, CDATA sections,
// processing instructions and the document type are skipped.
ZarvelPlistXmlCheck CheckPlistXml(std::string_view xml, size_t maxDepth);
