#pragma once

#include <QLineEdit>
#include <QLocale>
#include <QPointer>

#include "ZarvelExport.h"

class QKeyEvent;

// The numbers-only check of the value fields. Typed keys that cannot
// belong to a number are refused and handed to a key responder instead
// (the window, which uses them as shortcuts); the text that results from
// an accepted key or a paste must still read as a number.
//
// The Command modifier of the design is Ctrl here. A leading minus passes
// only where the field's minimum is negative (the field sets it).
class ZARVEL_EXPORT ZVWNumbersOnlyFormatter {
public:
    void SetKeyResponder(QWidget* responder) { m_keyResponder = responder; }
    QWidget* KeyResponder() const { return m_keyResponder; }
    void SetAllowsNegative(bool allows) { m_allowsNegative = allows; }
    bool AllowsNegative() const { return m_allowsNegative; }
    void SetLocale(const QLocale& locale) { m_locale = locale; }

    // The key filter: whether a typed key may change the text.
    bool AcceptsKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) const;
    // The number check of a proposed text; on refusal the replacement is
    // the text to show instead (empty: keep the previous text).
    bool IsPartialStringValid(const QString& proposed, QString* replacement) const;

private:
    QPointer<QWidget> m_keyResponder;
    QLocale m_locale;
    bool m_allowsNegative = false;
};

// The value field: the slider's value as light-grey text with a black
// shadow on the dark panel, white while edited. It follows a slider's
// range through ControlMinValueChanged / ControlMaxValueChanged (values
// truncated toward zero) without clamping anything itself, reports the
// end of an edit confirmed with Return, and can hand editing to a hidden
// second field.
class ZARVEL_EXPORT ZVWTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit ZVWTextField(QWidget* parent = nullptr);

    void SetMinimumMaximum(int minimum, int maximum);
    int Minimum() const { return m_minimum; }
    int Maximum() const { return m_maximum; }

    // The second field: hidden until StartEditing, kept in step by
    // SetIntValue.
    void SetEditField(QLineEdit* field);
    QLineEdit* EditField() const { return m_editField; }
    void SetIntValue(int value);
    void StartEditing();

    // The field's formatter; keys that would change the text and edits
    // pass through it when set. Its leading minus follows the field's
    // minimum from then on.
    void SetFormatter(ZVWNumbersOnlyFormatter* formatter);

    // Keeps origin and width; the height fits the text wrapped at the width.
    void ResizeToWidth();

    // The text's look in the current state.
    QColor TextColour() const;
    bool DrawsShadow() const { return isEnabled(); }

public slots:
    void ControlMinValueChanged(double minimum);
    void ControlMaxValueChanged(double maximum);

signals:
    void textWillBeginEditing();
    void editingFinishedWithReturn();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CheckEdit();
    bool KeyChangesText(const QKeyEvent& event) const;
    void FollowMinimum();

    QPointer<QLineEdit> m_editField;
    ZVWNumbersOnlyFormatter* m_formatter = nullptr;
    QString m_acceptedText;
    int m_minimum = 0;
    int m_maximum = 0;
};
