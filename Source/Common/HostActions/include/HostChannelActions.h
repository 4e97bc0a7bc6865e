#pragma once

#include <string>

// Host action functions on the selection and the channels of the active
// document. Each returns 0, the host's code or -1.

// Pastes the clipboard without anti-aliasing.
[[nodiscard]] int PasteImage();
[[nodiscard]] int SelectNone();
[[nodiscard]] int SelectAll();
// Selects the composite channel of the document's colour mode (the first
// channel for a mode without one), with the channels made visible.
[[nodiscard]] int SelectImageChannels();
// A new channel, named when a name is given.
[[nodiscard]] int NewChannel(const char* name);
[[nodiscard]] int DeleteChannel(int index);
// "RGB" exactly selects the RGB composite; any other text a channel of that name.
[[nodiscard]] int SelectChannel(const char* name);
[[nodiscard]] int SelectChannel(int index);
// The target channel's name (at most 255 bytes), replacing name's content.
[[nodiscard]] int GetTargetChannel(std::string& name);
[[nodiscard]] int GetChannelCount(int& count);  // preset 0
