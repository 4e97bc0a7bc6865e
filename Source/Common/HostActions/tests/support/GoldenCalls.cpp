/*
 * Sets up the shared scene and replays golden tables on it, with a new host for each row so that
 * no row sees another's changes.
 */
#include "GoldenCalls.h"

#include <gtest/gtest.h>

void BuildStandardScene(HostDocumentModel& model)
{
    ModelDocument& photo = model.AddDocument("Photo");
    photo.selection = true;
    photo.snapshots = {"Before"};
    photo.historyStates = 5;
    model.AddLayer(photo, "Sky");
    photo.targetLayer = model.AddLayer(photo, "Tree").id;
    // Adding a document may move the others, so photo isn't used from here on. It also becomes the
    // active one, hence the reset below.
    model.AddDocument("Other");
    model.active = 0;
    model.application.colorSettings["workingRGB"] = "sRGB IEC61966-2.1";
}

void ExpectGoldenCalls(const std::vector<GoldenCall>& table)
{
    for (const GoldenCall& row : table) {
        SCOPED_TRACE(row.call);
        RecordingHost host;
        BuildStandardScene(host.model);
        if (row.prepare)
            row.prepare(host.model);
        EXPECT_EQ(row.run(), row.result);
        EXPECT_EQ(host.calls, row.expected);
        for (const int32_t option : host.playOptions)
            EXPECT_EQ(option, kPlayOptionSilent);
    }
}
