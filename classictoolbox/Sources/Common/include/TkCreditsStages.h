#pragma once

#include "ZarvelExport.h"

// What the classic about box's credits area shows: stage 0 the picture,
// stage n (1 or more) the n-th credits text. A click on the area goes to
// the next text and after the last back to the picture; the credits button
// goes to the first text; closing starts the next opening at the picture.
class ZARVEL_EXPORT TkCreditsStages {
public:
    explicit TkCreditsStages(int textCount) : m_count(textCount < 0 ? 0 : textCount) {}

    int stage() const { return m_stage; }
    int count() const { return m_count; }
    void click() { m_stage = m_stage < m_count ? m_stage + 1 : 0; }
    void credits() { m_stage = m_count > 0 ? 1 : 0; }
    void close() { m_stage = 0; }

private:
    int m_count;
    int m_stage = 0;
};

// The number of consecutive "TEXT" resources from firstTextId on in the
// current resource file.
ZARVEL_EXPORT int TkCountCreditsTexts(int firstTextId);
