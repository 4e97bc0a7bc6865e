#pragma once

// The messages that the preview and navigator views post to their
// ZarvelMessageHandler, and the key values the controllers compare. Key
// messages carry the key's first UTF-16 code unit in the parameter; the
// arrows and Enter come as the function-key values below.
enum ZarvelViewMessage : int {
    kZarvelMsgPreviewReshape = 10002,
    kZarvelMsgPreviewDraw = 10003,
    kZarvelMsgPreviewMouseDown = 10004,     // param: ZarvelMouse*, value: click count
    kZarvelMsgPreviewMouseDragged = 10005,  // param: ZarvelMouse*
    kZarvelMsgPreviewMouseUp = 10006,       // param: ZarvelMouse*
    kZarvelMsgPreviewMouseEntered = 10007,
    kZarvelMsgPreviewMouseExited = 10008,
    kZarvelMsgPreviewMouseMoved = 10009,    // param: ZarvelMouse*
    kZarvelMsgPreviewKeyDown = 10010,       // param: the character
    kZarvelMsgPreviewKeyUp = 10011,         // param: the character
    kZarvelMsgPreviewScrollWheel = 10013,   // param: int32_t[2] {vertical, horizontal}, each -1, 0 or +1

    kZarvelMsgNavReshape = 10016,
    kZarvelMsgNavDraw = 10017,
    kZarvelMsgNavMouseDown = 10018,         // param: VPoint* in the navigator's own coordinates
    kZarvelMsgNavMouseDragged = 10019,
    kZarvelMsgNavMouseUp = 10020,
};

enum ZarvelKeyValue : int {
    kZarvelKeyEnter = 3,
    kZarvelKeyReturn = 13,
    kZarvelKeyUpArrow = 0xF700,
    kZarvelKeyDownArrow = 0xF701,
    kZarvelKeyLeftArrow = 0xF702,
    kZarvelKeyRightArrow = 0xF703,
};
