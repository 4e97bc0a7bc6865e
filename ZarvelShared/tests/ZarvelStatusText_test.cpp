#include "ZarvelStatusText.h"

#include <gtest/gtest.h>

#include "ZarvelEventCodes.h"

namespace {

// Statuses reach the user whole, never cut to 16 bits, and with what they
// mean.
TEST(StatusText, IsTheMeaningAndTheWholeCode)
{
    const std::pair<int32_t, const char*> cases[] = {
        {-1, "failed (code -1)"},
        {-50, "a parameter is not valid (code -50)"},
        {-108, "not enough memory (code -108)"},
        {kZarvelOutOfMemory, "not enough memory (code 1002)"},
        {kZarvelMissingFile, "a file, image, resource, library or entry point is missing (code 1016)"},
        {kZarvelErrParm, "the recorded settings are missing or could not be written (code 1348563565, 'Parm')"},
        {kZarvelErrNoMem, "not enough memory (code 558712141, '!MEM')"},
        {kZarvelErrPARM,
         "a required argument or object is missing, or the mode or depth is not supported (code 1346458189, 'PARM')"},
        {16101, "the document is not an RGB image of 8 or 16 bits a channel (code 16101)"},
        {123456, "an unknown status (code 123456)"},
        {ZarvelFourCC("abcd"), "an unknown status (code 1633837924, 'abcd')"},
    };
    for (const auto& [status, text] : cases)
        EXPECT_EQ(ZarvelStatusText(status), text) << status;
    // A filter's result holds 16 bits: the four-character codes cut to them
    // are told as such.
    EXPECT_EQ(ZarvelStatusText(29293),
              "the recorded settings are missing or could not be written ('Parm' cut to 16 bits) (code 29293)");
}

} // namespace
