/*
 * Puts one interface over several kinds of Qt widget: a call tries m_widget against each class it
 * supports and uses the first that fits. A control with pictures is the exception, as its value is
 * a picture index kept in m_pictureIndex and drawn as a button's icon. Setting a value, text or
 * range blocks the widget's signals, so a change made by code is not taken for user input. Without
 * a fitting widget, writes do nothing and reads give 0 or an empty string.
 */
#include "KVQtControl.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "ZVWTextField.h"

void KVQtControl::ShowPictures(std::vector<QImage> pictures)
{
    m_pictures = std::move(pictures);
    // The index survives a change of pictures, so the icon is drawn again for the same position.
    ShowPicture(m_pictureIndex);
}

void KVQtControl::ShowPicture(long index)
{
    // Stored before the checks, so Value returns this index even when no picture can be shown for
    // it.
    m_pictureIndex = index;
    auto* button = qobject_cast<QAbstractButton*>(m_widget);
    if (button == nullptr)
        return;
    // With three pictures, 0 to 2 can be shown; -1, 3 or a null image clears the icon.
    const bool shown = index >= 0 && static_cast<size_t>(index) < m_pictures.size() && !m_pictures[index].isNull();
    button->setIcon(shown ? QIcon(QPixmap::fromImage(m_pictures[static_cast<size_t>(index)])) : QIcon());
    if (shown)
        button->setIconSize(m_pictures[static_cast<size_t>(index)].size());
}

void KVQtControl::SetValue(long value)
{
    const QSignalBlocker quiet(m_widget);
    // Pictures come first because such a control may be a button: 2 then means the third picture,
    // not "checked".
    if (!m_pictures.empty())
        ShowPicture(value);
    else if (auto* slider = qobject_cast<QAbstractSlider*>(m_widget))
        slider->setValue(static_cast<int>(value));
    else if (auto* button = qobject_cast<QAbstractButton*>(m_widget))
        button->setChecked(value != 0);
    else if (auto* popUp = qobject_cast<QComboBox*>(m_widget))
        popUp->setCurrentIndex(static_cast<int>(value));
    else if (auto* field = qobject_cast<QLineEdit*>(m_widget))
        field->setText(QString::number(value));
    else if (auto* label = qobject_cast<QLabel*>(m_widget))
        label->setNum(static_cast<int>(value));
}

long KVQtControl::Value() const
{
    if (!m_pictures.empty())
        return m_pictureIndex;
    if (auto* slider = qobject_cast<QAbstractSlider*>(m_widget))
        return slider->value();
    if (auto* button = qobject_cast<QAbstractButton*>(m_widget))
        return button->isChecked() ? 1 : 0;
    if (auto* popUp = qobject_cast<QComboBox*>(m_widget))
        return popUp->currentIndex();
    // Text that is not a whole number reads as 0.
    if (auto* field = qobject_cast<QLineEdit*>(m_widget))
        return field->text().trimmed().toLong();
    if (auto* label = qobject_cast<QLabel*>(m_widget))
        return label->text().trimmed().toLong();
    return 0;
}

// On a pop-up that is not editable, this selects the entry with the same text and changes nothing
// if there is none.
void KVQtControl::SetText(const std::string& text)
{
    const QSignalBlocker quiet(m_widget);
    const QString shown = QString::fromStdString(text);
    if (auto* button = qobject_cast<QAbstractButton*>(m_widget))
        button->setText(shown);
    else if (auto* field = qobject_cast<QLineEdit*>(m_widget))
        field->setText(shown);
    else if (auto* label = qobject_cast<QLabel*>(m_widget))
        label->setText(shown);
    else if (auto* popUp = qobject_cast<QComboBox*>(m_widget))
        popUp->setCurrentText(shown);
}

std::string KVQtControl::Text() const
{
    if (auto* button = qobject_cast<QAbstractButton*>(m_widget))
        return button->text().toStdString();
    if (auto* field = qobject_cast<QLineEdit*>(m_widget))
        return field->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(m_widget))
        return label->text().toStdString();
    if (auto* popUp = qobject_cast<QComboBox*>(m_widget))
        return popUp->currentText().toStdString();
    return {};
}

void KVQtControl::SetEnabled(bool enabled)
{
    if (m_widget)
        m_widget->setEnabled(enabled);
}

bool KVQtControl::IsEnabled() const { return m_widget && m_widget->isEnabled(); }

void KVQtControl::SetHidden(bool hidden)
{
    if (m_widget)
        m_widget->setHidden(hidden);
}

// A missing widget counts as hidden. A control that was not hidden itself counts as shown, even
// inside a hidden parent.
bool KVQtControl::IsHidden() const { return m_widget == nullptr || m_widget->isHidden(); }

void KVQtControl::SetRange(long minimum, long maximum)
{
    // A narrower range can move a slider's value, and that change is kept quiet too.
    const QSignalBlocker quiet(m_widget);
    if (auto* slider = qobject_cast<QAbstractSlider*>(m_widget))
        slider->setRange(static_cast<int>(minimum), static_cast<int>(maximum));
    else if (auto* field = qobject_cast<ZVWTextField*>(m_widget))
        field->SetMinimumMaximum(static_cast<int>(minimum), static_cast<int>(maximum));
}
