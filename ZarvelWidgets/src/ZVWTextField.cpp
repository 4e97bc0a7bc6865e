#include "ZVWTextField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFrame>

#include <climits>
#include <cmath>

#include "ZVWSkin.h"

bool ZVWNumbersOnlyFormatter::AcceptsKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) const
{
    const QChar first = text.isEmpty() ? QChar() : text.at(0);
    bool accepted = false;
    if (modifiers & Qt::ControlModifier)
        accepted = key == Qt::Key_V || key == Qt::Key_Z;
    else if (text.isEmpty() || first.category() == QChar::Other_Control)
        accepted = true; // arrows, backspace, delete and the like
    else if (first.isDigit())
        accepted = true;
    else if (first == m_locale.decimalPoint().at(0) || first == m_locale.groupSeparator().at(0))
        accepted = true;
    else if (first == '-')
        accepted = m_allowsNegative;
    return accepted;
}

bool ZVWNumbersOnlyFormatter::IsPartialStringValid(const QString& proposed, QString* replacement) const
{
    replacement->clear();
    if (proposed.isEmpty())
        return true;
    const bool leadingMinus = proposed.startsWith('-');
    if (leadingMinus && !m_allowsNegative)
        return false;
    if (proposed == "-")
        return true;
    bool isNumber = false;
    const double number = m_locale.toDouble(proposed, &isNumber);
    if (!isNumber)
        return false;
    const QString standard = m_locale.toString(number, 'g', 15);
    if (standard == proposed)
        return true;
    const qsizetype at = proposed.indexOf(standard);
    const QString rest = proposed.mid(at < 0 ? 0 : standard.size());
    bool restIsNumber = false;
    (void)m_locale.toDouble(rest, &restIsNumber);
    if (!restIsNumber) {
        *replacement = standard;
        return false;
    }
    return true;
}

ZVWTextField::ZVWTextField(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    // The base draws the field only while it is edited: white.
    QPalette white = palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    setPalette(white);
    connect(this, &QLineEdit::textEdited, this, &ZVWTextField::CheckEdit);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!hasFocus())
            m_acceptedText = text;
    });
}

void ZVWTextField::SetMinimumMaximum(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    FollowMinimum();
}

void ZVWTextField::ControlMinValueChanged(double minimum)
{
    m_minimum = static_cast<int>(std::trunc(minimum));
    FollowMinimum();
}

void ZVWTextField::ControlMaxValueChanged(double maximum)
{
    m_maximum = static_cast<int>(std::trunc(maximum));
}

void ZVWTextField::SetEditField(QLineEdit* field)
{
    m_editField = field;
    if (field != nullptr)
        field->hide();
}

void ZVWTextField::SetIntValue(int value)
{
    if (m_editField != nullptr && m_editField->isVisible())
        m_editField->setText(QString::number(value));
    setText(QString::number(value));
}

void ZVWTextField::StartEditing()
{
    if (m_editField == nullptr)
        return;
    m_editField->show();
    m_editField->setFocus(Qt::OtherFocusReason);
}

void ZVWTextField::ResizeToWidth()
{
    const QRect needed = fontMetrics().boundingRect(QRect(0, 0, width(), INT_MAX), Qt::TextWordWrap, text());
    resize(width(), needed.height());
}

QColor ZVWTextField::TextColour() const
{
    return ZVWSkin::Grey(isEnabled() ? ZVWSkin::kText : ZVWSkin::kDisabledText);
}

void ZVWTextField::focusInEvent(QFocusEvent* event)
{
    m_acceptedText = text();
    QLineEdit::focusInEvent(event);
    emit textWillBeginEditing();
}

bool ZVWTextField::KeyChangesText(const QKeyEvent& event) const
{
    if (isReadOnly())
        return false;
    // Cut is judged without trying it: a try would fill the clipboard.
    if (event.matches(QKeySequence::Cut))
        return hasSelectedText();
    // The key tried on a copy of the field's text, cursor and selection,
    // handed to the copy directly: sent as an event it would first be
    // offered to the window's shortcuts, and a key that is one (Return for
    // Apply, Ctrl+Z for undo) would act on the window.
    struct Probe : QLineEdit {
        using QLineEdit::keyPressEvent;
    } probe;
    probe.setMaxLength(maxLength());
    probe.setText(text());
    if (hasSelectedText())
        probe.setSelection(selectionStart(), static_cast<int>(selectedText().size()));
    else
        probe.setCursorPosition(cursorPosition());
    QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.text(), event.isAutoRepeat(),
                   static_cast<ushort>(event.count()));
    probe.keyPressEvent(&copy);
    return probe.text() != text();
}

void ZVWTextField::keyPressEvent(QKeyEvent* event)
{
    // The formatter judges only keys that would change the text: selecting,
    // copying and moving the cursor are never refused.
    if (m_formatter != nullptr && KeyChangesText(*event) &&
        !m_formatter->AcceptsKey(event->key(), event->modifiers(), event->text())) {
        if (QWidget* responder = m_formatter->KeyResponder()) {
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
            QApplication::sendEvent(responder, &copy);
        }
        event->accept();
        return;
    }
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QLineEdit::keyPressEvent(event);
    if (isReturn)
        emit editingFinishedWithReturn();
}

void ZVWTextField::SetFormatter(ZVWNumbersOnlyFormatter* formatter)
{
    m_formatter = formatter;
    FollowMinimum();
}

void ZVWTextField::FollowMinimum()
{
    // A leading minus is a number's only where the minimum is negative.
    if (m_formatter != nullptr)
        m_formatter->SetAllowsNegative(m_minimum < 0);
}

// The number check of every edit, typed or pasted: a refused text gives
// way to the replacement, or to the text before the edit.
void ZVWTextField::CheckEdit()
{
    if (m_formatter == nullptr)
        return;
    QString replacement;
    if (m_formatter->IsPartialStringValid(text(), &replacement)) {
        m_acceptedText = text();
        return;
    }
    const QString shown = replacement.isEmpty() ? m_acceptedText : replacement;
    setText(shown);
    m_acceptedText = shown;
}

void ZVWTextField::paintEvent(QPaintEvent* event)
{
    if (hasFocus() && !isReadOnly()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), ZVWSkin::Grey(ZVWSkin::kPanelFill));
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect textRect = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).adjusted(2, 0, -2, 0);
    const ZVWSkin::Shadow shadow = ZVWSkin::TitleShadow();
    ZVWSkin::DrawText(painter, textRect, static_cast<int>(alignment()), text(), TextColour(),
                      DrawsShadow() ? &shadow : nullptr);
}
