// The masks of the target layer and its smart-object status.

#include <gtest/gtest.h>

#include "HostMaskActions.h"
#include "support/GoldenCalls.h"

namespace {

// Compares the exact host calls as text. The lookups of string identifiers count too, in their
// order: CopyVectorMaskBelow must look up "vectorMask" twice, matching the two references that
// carry it.
TEST(HostMaskActions, GoldenTable)
{
    // Fragments in the form DescriptorText gives an enumerated reference element: class, enum
    // type, value. The vector mask value stands in double quotes because it is a string
    // identifier, not a four-character code.
    const std::string userMask = "'Chnl' 'Chnl' 'Msk '";
    const std::string vectorMask = "'Path' 'Path' \"vectorMask\"";
    // Both begin with " > " so that they can be appended to a mask fragment; a reference runs from
    // the item to its container.
    const std::string target = " > 'Lyr ' 'Ordn' 'Trgt'";
    const std::string behind = " > 'Lyr ' 'Ordn' 'Bckw'";
    ExpectGoldenCalls({
        {"AddLayerMask(false)", [] { return AddLayerMask(false); },
         {"play 'Mk  ' mode 2 {'At  ': #Act [" + userMask + "], 'Nw  ': type 'Chnl', 'Usng': enum 'UsrM' 'HdAl'}"}},
        {"AddLayerMask(true)", [] { return AddLayerMask(true); },
         {"play 'Mk  ' mode 2 {'At  ': #Act [" + userMask + "], 'Nw  ': type 'Chnl', 'Usng': enum 'UsrM' 'RvlA'}"}},
        {"SelectLayerMask", [] { return SelectLayerMask(); },
         {"play 'slct' mode 2 {'null': #Act [" + userMask + "], 'MkVs': bool false}"}},
        {"DeleteLayerMask", [] { return DeleteLayerMask(); },
         {"play 'Dlt ' mode 2 {'null': #Act [" + userMask + target + "]}"}},
        {"DeleteVectorMask", [] { return DeleteVectorMask(); },
         {"id \"vectorMask\"", "play 'Dlt ' mode 2 {'null': #Act [" + vectorMask + target + "]}"}},
        {"CopyLayerMaskBelow", [] { return CopyLayerMaskBelow(); },
         {"play 'Mk  ' mode 2 {'Nw  ': type 'Chnl', 'At  ': #Act [" + userMask + target + "], 'Usng': #Act [" +
          userMask + behind + "], 'Dplc': bool true}"}},
        {"CopyVectorMaskBelow", [] { return CopyVectorMaskBelow(); },
         {"id \"vectorMask\"", "id \"vectorMask\"",
          "play 'Mk  ' mode 2 {'null': #Act ['Path' class], 'At  ': #Act [" + vectorMask + target +
              "], 'Usng': #Act [" + vectorMask + behind + "], 'Dplc': bool true}"}},
        {"GetLayerMaskStatus", [] { unsigned char h = 0, e = 0; return GetLayerMaskStatus(h, e); },
         {"get ['Prpr' prop 'UsrM' > 'Lyr ' 'Ordn' 'Trgt']"}},
        {"IsSmartObject", [] { bool s = false; return IsSmartObject(s); },
         {"id \"smartObject\"", "get ['Prpr' prop \"smartObject\" > 'Lyr ' 'Ordn' 'Trgt']"}},
    });
}

struct MaskCase {
    // What the model's layer holds: no value leaves 'UsrM' out of the layer descriptor, false is a
    // mask that is switched off, true one that is on.
    std::optional<bool> mask;
    unsigned char hasMask, enabled;
};

TEST(HostMaskActions, MaskStatusTellsAMissingMaskFromADisabledOne)
{
    const std::vector<MaskCase> table = {
        {std::nullopt, 0, 0},
        {false, 1, 0},
        {true, 1, 1},
    };
    for (const MaskCase& row : table) {
        RecordingHost host;
        BuildStandardScene(host.model);
        // Index 2 is "Tree", the target layer, after the background and "Sky".
        host.model.Active().layers[2].userMask = row.mask;
        // Starts at 9, which is no valid answer, so an output that was not written shows up.
        unsigned char hasMask = 9, enabled = 9;
        EXPECT_EQ(GetLayerMaskStatus(hasMask, enabled), 0);
        EXPECT_EQ(hasMask, row.hasMask);
        EXPECT_EQ(enabled, row.enabled);
    }
    RecordingHost host;
    BuildStandardScene(host.model);
    // A failing get must hand its code back unchanged and still set both outputs to 0.
    host.FailGet(ZarvelFourCC("UsrM"), -8);
    unsigned char hasMask = 9, enabled = 9;
    EXPECT_EQ(GetLayerMaskStatus(hasMask, enabled), -8);
    EXPECT_EQ(hasMask, 0);
    EXPECT_EQ(enabled, 0);
}

// The model answers with an empty object under "smartObject" when the layer is one and with an
// empty descriptor when not. Both gets succeed, so "not a smart object" comes back as result 0
// with false.
TEST(HostMaskActions, SmartObjectIsAnObjectUnderItsKey)
{
    RecordingHost host;
    BuildStandardScene(host.model);
    // Starts as true, so the first call has to clear it.
    bool smart = true;
    EXPECT_EQ(IsSmartObject(smart), 0);
    EXPECT_FALSE(smart);
    host.model.Active().layers[2].smartObject = true;
    EXPECT_EQ(IsSmartObject(smart), 0);
    EXPECT_TRUE(smart);
    host.FailGet(host.model.stringIDs.ID("smartObject"), -3);
    // Set back to false first: after the failure the check is that the output is not raised to
    // true.
    smart = false;
    EXPECT_EQ(IsSmartObject(smart), -3);
    EXPECT_FALSE(smart);
}

}  // namespace
