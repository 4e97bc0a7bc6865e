/*
 * Drives a combo box by item index and keeps a tag and a reference with its items under separate
 * data roles. Without a control the setters do nothing and the getters answer 0, false or null.
 */
#include "ZarvelNativePopUpButton.h"

#include <QStandardItemModel>

namespace {

// QComboBox has no call to enable a single item, so this reaches into its model. Null when the
// model is of another kind or has no item at index.
QStandardItem* ItemAt(QComboBox* box, int index)
{
    auto* model = box != nullptr ? qobject_cast<QStandardItemModel*>(box->model()) : nullptr;
    return model != nullptr ? model->item(index) : nullptr;
}

} // namespace

void ZarvelNativePopUpButton::Enabled(bool enabled)
{
    if (m_control != nullptr)
        m_control->setEnabled(enabled);
}
bool ZarvelNativePopUpButton::Enabled() const { return m_control != nullptr && m_control->isEnabled(); }
void ZarvelNativePopUpButton::SelectedItem(int index)
{
    if (m_control != nullptr)
        m_control->setCurrentIndex(index);
}
// An existing box with nothing selected gives -1, not 0.
int ZarvelNativePopUpButton::SelectedItem() const { return m_control != nullptr ? m_control->currentIndex() : 0; }
void ZarvelNativePopUpButton::SelectItemWithTag(int tag)
{
    if (m_control == nullptr)
        return;
    const int index = m_control->findData(tag, kTagRole);
    // findData gives -1 for an unknown tag, and passing that on would clear the selection.
    if (index >= 0)
        m_control->setCurrentIndex(index);
}
int ZarvelNativePopUpButton::NumberOfItems() const { return m_control != nullptr ? m_control->count() : 0; }

void ZarvelNativePopUpButton::EnabledItemAtIndex(int index, bool enabled)
{
    if (QStandardItem* item = ItemAt(m_control, index))
        item->setEnabled(enabled);
}
bool ZarvelNativePopUpButton::EnabledItemAtIndex(int index) const
{
    const QStandardItem* item = ItemAt(m_control, index);
    return item != nullptr && item->isEnabled();
}

void ZarvelNativePopUpButton::SetItemTextAtIndex(const char* text, int index)
{
    if (m_control != nullptr && text != nullptr && index >= 0 && index < m_control->count())
        m_control->setItemText(index, QString::fromUtf8(text));
}
void ZarvelNativePopUpButton::InsertItemTextAtIndex(const char* text, int index)
{
    // Qt brings the index into range: one past the end appends, a negative one inserts at the
    // front.
    if (m_control != nullptr && text != nullptr)
        m_control->insertItem(index, QString::fromUtf8(text));
}
void ZarvelNativePopUpButton::ItemReferenceAtIndex(void* reference, int index)
{
    // Only the pointer is stored; the box does not own or free what it points to.
    if (m_control != nullptr && index >= 0 && index < m_control->count())
        m_control->setItemData(index, QVariant::fromValue(reference), kReferenceRole);
}
void* ZarvelNativePopUpButton::ItemReferenceAtIndex(int index) const
{
    // An item without a reference yields an empty QVariant, which converts to null.
    return m_control != nullptr ? m_control->itemData(index, kReferenceRole).value<void*>() : nullptr;
}
