#pragma once

#include <string_view>

// Whether the text holds the word, ignoring case (Unicode simple case
// folding of the C.UTF-8 locale). An empty word is never found.
bool ZKvaneTextContains(std::string_view text, std::string_view word);
