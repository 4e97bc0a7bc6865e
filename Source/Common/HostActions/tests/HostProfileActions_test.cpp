// The colour-profile functions.

#include <gtest/gtest.h>

#include "HostProfileActions.h"
#include "support/GoldenCalls.h"

namespace {

// The target item shared by the convert and assign events, as DescriptorText prints it.
const std::string kActiveDocument = "'null': #Act ['Dcmn' 'Ordn' 'Trgt']";

TEST(HostProfileActions, GoldenTable)
{
    // Mode 9 expects an empty call list and -1, so the mode is checked before the host is asked
    // anything. For mode 3 both identifiers are looked up before the get, although the get names
    // only "colorSettings". A null name given to AssignICCProfile is a valid request: it plays
    // "manage": false in place of "profile".
    ExpectGoldenCalls({
        {"GetWorkingProfile(3)", [] { std::string n; return GetWorkingProfile(n, 3); },
         {"id \"colorSettings\"", "id \"workingRGB\"",
          "get ['Prpr' prop \"colorSettings\" > 'capp' 'Ordn' 'Trgt']"}},
        {"GetWorkingProfile(9)", [] { std::string n; return GetWorkingProfile(n, 9); }, {}, -1},
        {"ConvertToICCProfile", [] { return ConvertToICCProfile("sRGB IEC61966-2.1"); },
         {"id \"convertToProfile\"",
          "play \"convertToProfile\" mode 2 {" + kActiveDocument +
              ", 'T   ': TEXT \"sRGB IEC61966-2.1\", 'Inte': enum 'Inte' 'Clrm', 'MpBl': bool true, "
              "'Dthr': bool true}"}},
        {"AssignICCProfile(name)", [] { return AssignICCProfile("Gray Gamma 2.2"); },
         {"id \"profile\"", "id \"assignProfile\"",
          "play \"assignProfile\" mode 2 {" + kActiveDocument + ", \"profile\": TEXT \"Gray Gamma 2.2\"}"}},
        {"AssignICCProfile(null)", [] { return AssignICCProfile(nullptr); },
         {"id \"manage\"", "id \"assignProfile\"",
          "play \"assignProfile\" mode 2 {" + kActiveDocument + ", \"manage\": bool false}"}},
    });
}

// A mode and the key inside the host's colour settings that holds its profile name.
struct WorkingCase {
    int mode;
    const char* key;
};

TEST(HostProfileActions, WorkingProfileOfEachModeIsAppended)
{
    const std::vector<WorkingCase> table = {{1, "workingGray"}, {3, "workingRGB"}, {4, "workingCMYK"}};
    for (const WorkingCase& row : table) {
        RecordingHost host;
        BuildStandardScene(host.model);
        // Adds the key to the scene's settings; for mode 3 it replaces the RGB space that the
        // scene already has.
        host.model.application.colorSettings[row.key] = std::string("Space of ") + row.key;
        // The text already there must survive, since the function appends to the name.
        std::string name = "Working: ";
        EXPECT_EQ(GetWorkingProfile(name, row.mode), 0);
        EXPECT_EQ(name, std::string("Working: Space of ") + row.key);
    }
    RecordingHost host;
    BuildStandardScene(host.model);
    std::string name = "kept";
    // Two different refusals: mode 9 has no key and returns -1 without a host call, while mode 4
    // gets the settings and finds no "workingCMYK" in them.
    EXPECT_EQ(GetWorkingProfile(name, 9), -1);
    EXPECT_EQ(GetWorkingProfile(name, 4), kActionFailed);  // no CMYK space in the scene
    EXPECT_EQ(name, "kept");
    // The one get belongs to the mode 4 call.
    EXPECT_TRUE(host.CallsOf("get").size() == 1u);
}

TEST(HostProfileActions, ACancelledConversionOrAssignmentIsNoSuccess)
{
    // The positive code matters as much as the negative ones: a check for codes below zero would
    // let 1 pass as success.
    for (const SPErr code : {-128, -50, 1}) {
        SCOPED_TRACE(code);
        RecordingHost host;
        BuildStandardScene(host.model);
        // Both events fail on the same host, as both functions are called on it below.
        host.FailPlay(host.model.stringIDs.ID("convertToProfile"), code);
        host.FailPlay(host.model.stringIDs.ID("assignProfile"), code);
        EXPECT_EQ(ConvertToICCProfile("sRGB IEC61966-2.1"), code);
        EXPECT_EQ(AssignICCProfile("sRGB IEC61966-2.1"), code);
    }
    RecordingHost host;
    BuildStandardScene(host.model);
    // Unlike the assignment, a conversion has no meaning for a null name, so it is refused before
    // a lookup or play.
    EXPECT_EQ(ConvertToICCProfile(nullptr), -1);
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
