#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "RecordingHost.h"

// One row of a golden table: a call of an action function and the host
// calls it must make, in order, as RecordingHost writes them.
struct GoldenCall {
    GoldenCall(std::string call_, std::function<int()> run_, std::vector<std::string> expected_, int result_ = 0,
               std::function<void(HostDocumentModel&)> prepare_ = {})
        : call(std::move(call_)), run(std::move(run_)), expected(std::move(expected_)), result(result_),
          prepare(std::move(prepare_))
    {
    }

    std::string call;
    std::function<int()> run;
    std::vector<std::string> expected;
    int result = 0;
    // Changes to the standard scene before the call, where one is needed.
    std::function<void(HostDocumentModel&)> prepare;
};

// The standard scene: document "Photo" (id 500, RGB 8 bits, 100 x 80
// pixels at 72 pixels per inch, with a selection, snapshot "Before" and
// five history states) holding the background (layer 100), "Sky" (101) and
// "Tree" (102, the target), and behind it document "Other" (501). The
// application keeps 20 states, linear history, and an RGB working space.
void BuildStandardScene(HostDocumentModel& model);

// Runs every row on a fresh recording host with the standard scene and
// compares the calls, the result, and that every play was silent.
void ExpectGoldenCalls(const std::vector<GoldenCall>& table);
