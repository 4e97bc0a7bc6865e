#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QSize>

#include "ZVWViews.h"
#include "ZarvelExport.h"

class ZVWCollapsibleView;

// Asked by a pane before it animates to a new frame. False: the delegate
// has resized the pane itself (the pane stack does, moving the panes
// below along); true: the pane runs its own animation.
class ZARVEL_EXPORT ZVWPaneAnimationDelegate {
public:
    virtual ~ZVWPaneAnimationDelegate() = default;
    virtual bool ShouldAnimateToFrame(ZVWCollapsibleView& pane, const QRect& frame, bool expanding) = 0;
};

// The disclosure triangle of a pane header: images by open (checked) and
// pressed state.
class ZARVEL_EXPORT ZVWDisclosure : public QAbstractButton {
    Q_OBJECT
public:
    explicit ZVWDisclosure(QWidget* parent = nullptr);
    QImage ShownImage() const;
    QSize sizeHint() const override { return {13, 13}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A header bar: grey 47/255 with its title in the light text.
class ZARVEL_EXPORT ZVWHeaderView : public ZVWView {
    Q_OBJECT
    Q_PROPERTY(QString title READ Title WRITE SetTitle)
public:
    explicit ZVWHeaderView(QWidget* parent = nullptr);

    QString Title() const { return m_title; }
    void SetTitle(const QString& title);
    int HighlightState() const { return m_highlightState; }
    void SetHighlightState(int state);

    // The header's gradient interior by highlight state (0, 1 or -1).
    static void DrawInterior(QPainter& painter, const QRect& rect, int highlightState);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    int m_highlightState = 0;
};

// The header of a collapsible pane: a click that is released inside it
// folds or opens the pane, and the disclosure triangle follows the pane.
class ZARVEL_EXPORT ZVWCollapsibleHeaderView : public ZVWHeaderView {
    Q_OBJECT
public:
    explicit ZVWCollapsibleHeaderView(QWidget* parent = nullptr);

    ZVWDisclosure* Disclosure() const { return m_disclosure; }
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    // The nearest enclosing pane.
    ZVWCollapsibleView* CollapsibleView() const;
    void ToggleExpanded();
    void CollapsibleViewStateChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ZVWDisclosure* m_disclosure;
    bool m_enabled = true;
};

// A pane of the stack: a header and content; collapsed it shrinks to its
// header grown by 1 on every side. The pane's children are placed from its
// top (Qt's y-down), so resizing it keeps the content at its distance from
// the top edge with no moving of children.
class ZARVEL_EXPORT ZVWCollapsibleView : public ZVWView {
    Q_OBJECT
    Q_PROPERTY(bool isCollapsible READ IsCollapsible WRITE SetIsCollapsible)
    Q_PROPERTY(bool expanded READ IsExpanded WRITE SetExpanded)
    Q_PROPERTY(QSize expandedSize READ ExpandedSize WRITE SetExpandedSize)
    Q_PROPERTY(QString name READ Name WRITE SetName)
public:
    explicit ZVWCollapsibleView(QWidget* parent = nullptr);

    bool IsCollapsible() const { return m_isCollapsible; }
    void SetIsCollapsible(bool collapsible) { m_isCollapsible = collapsible; }
    bool IsExpanded() const { return m_expanded; }
    // Until set, the expanded size is the pane's size.
    QSize ExpandedSize() const { return m_expandedSize.isValid() ? m_expandedSize : size(); }
    void SetExpandedSize(const QSize& size) { m_expandedSize = size; }
    QString Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    void SetAnimationDelegate(ZVWPaneAnimationDelegate* delegate) { m_animationDelegate = delegate; }
    bool IsEnabled() const { return m_enabled; }
    // Disabling collapses the pane; the header follows.
    void SetEnabled(bool enabled);

    // The header (the first direct child that is a collapsible header,
    // unless set) and the view that moves when the content grows (the
    // direct child named "bottomView", unless set).
    ZVWCollapsibleHeaderView* HeaderView() const;
    void SetHeaderView(ZVWCollapsibleHeaderView* header) { m_headerView = header; }
    QWidget* BottomView() const;
    void SetBottomView(QWidget* bottom) { m_bottomView = bottom; }

    void SetExpanded(bool expanded) { SetExpanded(expanded, true); }
    void SetExpanded(bool expanded, bool animate);
    void ToggleExpanded() { SetExpanded(!m_expanded); }
    void SetFrameSize(const QSize& size, bool animate);
    QRect FrameForNewSizePinnedToTopLeft(const QSize& size) const { return QRect(pos(), size); }

    // The growth hook of the self-sizing lists inside the pane.
    void AdjustSubviewsForNewSize(const QSize& size);

private:
    QPointer<ZVWCollapsibleHeaderView> m_headerView;
    QPointer<QWidget> m_bottomView;
    ZVWPaneAnimationDelegate* m_animationDelegate = nullptr;
    QSize m_expandedSize;
    QString m_name;
    bool m_isCollapsible = true;
    bool m_expanded = true;
    bool m_enabled = true;
};

// The vertical stack of panes: every child widget is a pane, stacked top
// to bottom from (1, 1). As the panes' animation delegate it moves the
// panes below a changing pane along and keeps its own height at the
// larger of the lowest pane's bottom and the enclosing scroll area's
// visible height.
class ZARVEL_EXPORT ZVWCollapsiblePanesView : public QWidget, public ZVWPaneAnimationDelegate {
    Q_OBJECT
public:
    explicit ZVWCollapsiblePanesView(QWidget* parent = nullptr);

    int NumberOfPanes() const;
    // Nothing for an index outside the panes.
    ZVWCollapsibleView* CollapsibleViewAtIndex(int index) const;
    void TogglePaneAtIndex(int index);
    void ExpandAndScrollIntoViewPaneAtIndex(int index);

    void AppendPane(QWidget* pane);
    ZVWCollapsibleView* AppendCollapsibleView(ZVWCollapsibleView* pane, const QString& name);
    // Loads an interface file and appends the first pane found in it;
    // nothing when it does not load or holds no pane.
    ZVWCollapsibleView* AppendCollapsibleViewFromUiFile(const QString& path);

    // The pane with the greatest y (the first of equals); nothing when empty.
    QWidget* BottomSubview() const;

    // Animates the pane to its frame and every sibling below it by the
    // same height change.
    static void AnimateViewAndSiblings(QWidget& view, const QRect& target);
    bool ShouldAnimateToFrame(ZVWCollapsibleView& pane, const QRect& frame, bool expanding) override;

private:
    QList<QWidget*> Panes() const;
    void FitHeight();
};
