/*
 * Stands in for the real window by recording what the controller sends in plain members and
 * answering from preset ones. Only Select calls back into the controller, and only after Attach
 * has stored it.
 */
#include "ZKvaneApertureEditWindowHeadless.h"

#include "ZKvaneApertureEdit.h"
#include "ZKvanePresetDataSource.h"

void ZKvaneApertureEditWindowHeadless::Attach(ZKvaneApertureEdit& controller, ZKvanePresetDataSource& presets)
{
    m_controller = &controller;
    // The first top-level row, set directly without onPresetListSelectionChanged; editWindow
    // updates the controller afterwards.
    m_selected = presets.ChildOfItemAtIndex(nullptr, 0);
}

bool ZKvaneApertureEditWindowHeadless::ShowPreviewImage(const std::vector<uint8_t>& bytes)
{
    // Nothing here decodes images: only bytes that are there "make" one.
    m_previewShown = !bytes.empty();
    m_noPreviewTextShown = !m_previewShown;
    return m_previewShown;
}

void ZKvaneApertureEditWindowHeadless::HidePreviewImage(bool showNoPreviewText)
{
    m_previewShown = false;
    m_noPreviewTextShown = showNoPreviewText;
}

bool ZKvaneApertureEditWindowHeadless::Confirm(const std::string& text)
{
    m_confirmations.push_back(text);
    return m_continue;
}

void ZKvaneApertureEditWindowHeadless::Select(ZKvanePresetEntry* item)
{
    m_selected = item;
    if (m_controller)
        m_controller->onPresetListSelectionChanged();
}

bool ZKvaneApertureEditWindowHeadless::TakeFrame(const std::string& frame)
{
    // Kept unparsed, so SavedFrame returns the same text.
    m_frame = frame;
    return true;
}
