#pragma once

// Host action functions on the video timeline of the active document. Each
// returns 0, the host's code or -1.

[[nodiscard]] int SetMoveInFrame();
[[nodiscard]] int SetMoveOutFrame();
[[nodiscard]] int GoToNextFrame();
[[nodiscard]] int SetCurrentFrame(int seconds, int frame);

// The timeline's current time, work-in and work-out points. seconds is set
// to the time in whole seconds when the host answers a time; frame and
// frameRate are written as they are read, and keep what the caller passed
// when the host gives none.
[[nodiscard]] int GetCurrentFrame(int& seconds, int& frame, double& frameRate);
[[nodiscard]] int GetWorkInFrame(int& seconds, int& frame, double& frameRate);
[[nodiscard]] int GetWorkOutFrame(int& seconds, int& frame, double& frameRate);

// Whether the target layer is a video layer; no preset.
[[nodiscard]] int GetIsVideoLayer(unsigned char& isVideo);
