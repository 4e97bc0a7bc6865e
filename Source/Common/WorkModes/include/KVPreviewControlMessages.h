#pragma once

// The message ids through which the preview controls report to the
// full-control controller. During a drag each change goes out with the
// pane's own text-field message (the value truncated as parameter, 1.0 as
// value) or, for the colour control, 135 with the address of its six
// amounts; the closing message at mouse-up (0, 0.0) asks the controller to
// record one undo state for the whole drag.
namespace KVPreviewControlMessage {
constexpr int kMsgToneBrightnessText = 92;
constexpr int kMsgToneContrastText = 94;
constexpr int kMsgTonePreviewControlChanged = 110;
constexpr int kMsgColorPreviewControlChanged = 134;
constexpr int kMsgColorPreviewControlColorChanged = 135;
constexpr int kMsgEpiblendWarmthText = 143;
constexpr int kMsgEpiblendHue = 145;
constexpr int kMsgEpiblendPreviewControlChanged = 146;
constexpr int kMsgDetailSharpenText = 150;
constexpr int kMsgDetailPreviewControlChanged = 156;
} // namespace KVPreviewControlMessage
