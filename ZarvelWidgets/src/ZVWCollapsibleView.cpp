/*
 * Runs a stack of panes that open and close under clickable headers. A click on a header or its
 * disclosure triangle goes up to the enclosing pane, whose SetExpanded picks the new size and
 * passes it to SetFrameSize. A pane in a stack has that stack as its animation delegate: the stack
 * moves the pane together with the siblings below it, refits its own height and answers false, so
 * the pane does not animate a second time. The stack keeps no list of its panes; its direct child
 * widgets are the panes, and their y positions give the stacking.
 */
#include "ZVWCollapsibleView.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include "ZVWCollapsibleViewsAnimation.h"
#include "ZVWSkin.h"
#include "ZVWUiLoader.h"

ZVWDisclosure::ZVWDisclosure(QWidget* parent) : QAbstractButton(parent)
{
    // Checked stands for open, and the image is chosen from that.
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
}

QImage ZVWDisclosure::ShownImage() const
{
    if (isDown())
        return ZVWSkin::Image(isChecked() ? "ZarvelDisclosureOpenPressed" : "ZarvelDisclosureClosedPressed");
    return ZVWSkin::Image(isChecked() ? "ZarvelDisclosureOpen" : "ZarvelDisclosureClosed");
}

void ZVWDisclosure::paintEvent(QPaintEvent*)
{
    const QImage image = ShownImage();
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint((width() - image.width()) / 2, (height() - image.height()) / 2), image);
}

ZVWHeaderView::ZVWHeaderView(QWidget* parent) : ZVWView(parent)
{
    AddPainter(ZVWMakePainter<ZVWFillRectPainter>(ZVWSkin::Grey(ZVWSkin::kHeaderFill)));
}

void ZVWHeaderView::SetTitle(const QString& title)
{
    m_title = title;
    update();
}

void ZVWHeaderView::SetHighlightState(int state)
{
    m_highlightState = state;
    update();
}

// State 1 gives the dark range, -1 the light one, and every other value the normal one. The rows
// are drawn singly inside a one-point margin; when nothing is left inside, the loop does not run
// and so never divides by zero.
void ZVWHeaderView::DrawInterior(QPainter& painter, const QRect& rect, int highlightState)
{
    struct Range {
        int from, to;
    };
    const Range range = highlightState == 1 ? Range{102, 132} : highlightState == -1 ? Range{167, 218} : Range{152, 198};
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    painter.save();
    painter.fillRect(inner, Qt::white);
    for (int i = 0; i < inner.height(); ++i) {
        // In the normal range with 20 rows, row 10 gets 152 + 10 * 46 / 20 = 175. The last row
        // stops just short of the end value.
        const double grey = range.from + i * double(range.to - range.from) / inner.height();
        painter.setPen(QColor::fromRgbF(grey / 255, grey / 255, grey / 255));
        painter.drawLine(inner.left(), inner.top() + i, inner.right(), inner.top() + i);
    }
    painter.restore();
}

void ZVWHeaderView::paintEvent(QPaintEvent* event)
{
    ZVWView::paintEvent(event);
    QPainter painter(this);
    const ZVWSkin::Shadow shadow = ZVWSkin::TitleShadow();
    // Text starts at 24 to clear the disclosure, which spans x = 5 to 18 in the collapsible
    // header, and ends 4 before the right edge.
    ZVWSkin::DrawText(painter, QRectF(24, 0, width() - 28, height()), Qt::AlignLeft | Qt::AlignVCenter, m_title,
                      ZVWSkin::Grey(ZVWSkin::kText), &shadow);
}

ZVWCollapsibleHeaderView::ZVWCollapsibleHeaderView(QWidget* parent)
    : ZVWHeaderView(parent), m_disclosure(new ZVWDisclosure(this))
{
    m_disclosure->setChecked(true);
    // clicked comes only from a click, not from setChecked(), so CollapsibleViewStateChanged can
    // set the triangle without starting another toggle.
    connect(m_disclosure, &QAbstractButton::clicked, this, [this] {
        ToggleExpanded();
    });
}

void ZVWCollapsibleHeaderView::resizeEvent(QResizeEvent* event)
{
    ZVWHeaderView::resizeEvent(event);
    m_disclosure->setGeometry(5, (height() - 13) / 2, 13, 13);
}

void ZVWCollapsibleHeaderView::SetEnabled(bool enabled)
{
    // This flag is what the mouse handlers test. The widget's own Qt enabled state is left alone;
    // only the disclosure is disabled.
    m_enabled = enabled;
    m_disclosure->setEnabled(enabled);
}

ZVWCollapsibleView* ZVWCollapsibleHeaderView::CollapsibleView() const
{
    // The nearest enclosing pane is searched for on each call, so it stays right when the header
    // is moved to another parent. Without one the result is null and toggling does nothing.
    for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget())
        if (auto* pane = qobject_cast<ZVWCollapsibleView*>(up))
            return pane;
    return nullptr;
}

void ZVWCollapsibleHeaderView::ToggleExpanded()
{
    if (ZVWCollapsibleView* pane = CollapsibleView())
        pane->ToggleExpanded();
    // The click has already flipped the triangle. If the pane refused to change, because it is not
    // collapsible, this sets it back to match.
    CollapsibleViewStateChanged();
}

void ZVWCollapsibleHeaderView::CollapsibleViewStateChanged()
{
    if (ZVWCollapsibleView* pane = CollapsibleView())
        m_disclosure->setChecked(pane->IsExpanded());
}

void ZVWCollapsibleHeaderView::mousePressEvent(QMouseEvent* event)
{
    if (!m_enabled)
        return;
    event->accept();
    SetHighlightState(1);
}

void ZVWCollapsibleHeaderView::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging out of the header drops the highlight and dragging back restores it, showing
    // whether a release would toggle.
    if (m_enabled && (event->buttons() & Qt::LeftButton))
        SetHighlightState(rect().contains(event->position().toPoint()) ? 1 : 0);
}

void ZVWCollapsibleHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_enabled)
        return;
    // The highlight goes first because toggling may run an animation that does not return until it
    // is finished; the header would look pressed all that time.
    SetHighlightState(0);
    if (rect().contains(event->position().toPoint()))
        ToggleExpanded();
}

ZVWCollapsibleView::ZVWCollapsibleView(QWidget* parent) : ZVWView(parent)
{
    // Painters draw in the order they are added, so the frame has to follow the fill.
    AddPainter(ZVWMakePainter<ZVWFillRectPainter>(ZVWSkin::Grey(ZVWSkin::kPanelFill)));
    AddPainter(ZVWMakePainter<ZVWFrameRectPainter>(ZVWSkin::Grey(ZVWSkin::kFrame)));
}

ZVWCollapsibleHeaderView* ZVWCollapsibleView::HeaderView() const
{
    if (m_headerView != nullptr)
        return m_headerView;
    // Only direct children count, so the header of a pane nested inside this one is not taken for
    // its own.
    return findChild<ZVWCollapsibleHeaderView*>(QString(), Qt::FindDirectChildrenOnly);
}

QWidget* ZVWCollapsibleView::BottomView() const
{
    if (m_bottomView != nullptr)
        return m_bottomView;
    return findChild<QWidget*>("bottomView", Qt::FindDirectChildrenOnly);
}

void ZVWCollapsibleView::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    // Disabling also collapses the pane, if it is collapsible. Enabling it again does not reopen
    // it.
    if (!enabled)
        SetExpanded(false, true);
    if (ZVWCollapsibleHeaderView* header = HeaderView())
        header->SetEnabled(enabled);
}

void ZVWCollapsibleView::SetExpanded(bool expanded, bool animate)
{
    if (expanded == m_expanded || !m_isCollapsible)
        return;
    QSize target;
    if (m_expanded) {
        // The size is kept before shrinking, so that a later expand has something to go back to.
        m_expandedSize = ExpandedSize();
        ZVWCollapsibleHeaderView* header = HeaderView();
        // Collapsed, the pane is the header plus one point of frame on every side: a 200 x 20
        // header gives 202 x 22. Without a header a strip one point high remains.
        target = header != nullptr ? header->size() + QSize(2, 2) : QSize(width(), 1);
    } else {
        target = ExpandedSize();
    }
    // Set before the resize, because SetFrameSize passes it to the delegate and code run during
    // the animation may ask for it. A repeated request for the same state then returns at once.
    m_expanded = expanded;
    SetFrameSize(target, animate);
    if (ZVWCollapsibleHeaderView* header = HeaderView())
        header->CollapsibleViewStateChanged();
}

void ZVWCollapsibleView::SetFrameSize(const QSize& size, bool animate)
{
    // No field editor survives the resize.
    for (auto* field : findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        if (field->hasFocus())
            field->clearFocus();
    const QRect target = FrameForNewSizePinnedToTopLeft(size);
    if (!animate) {
        setGeometry(target);
        return;
    }
    // False from the delegate means no animation here: either it has placed the pane itself, as
    // ZVWCollapsiblePanesView does, or the frame stays as it is.
    if (m_animationDelegate != nullptr && !m_animationDelegate->ShouldAnimateToFrame(*this, target, m_expanded))
        return;
    ZVWCollapsibleViewsAnimation animation({{this, target}});
    animation.Start();
}

void ZVWCollapsibleView::AdjustSubviewsForNewSize(const QSize& size)
{
    // Worked out first, since the resize below changes height(). Going from 100 to 130 moves the
    // bottom view down by 30.
    const int change = size.height() - height();
    if (QWidget* bottom = BottomView())
        bottom->move(bottom->x(), bottom->y() + change);
    // A collapsed pane only has its bottom view moved; its size and its remembered expanded size
    // stay.
    if (m_expanded) {
        SetFrameSize(size, true);
        SetExpandedSize(size);
    }
}

ZVWCollapsiblePanesView::ZVWCollapsiblePanesView(QWidget* parent) : QWidget(parent) {}

QList<QWidget*> ZVWCollapsiblePanesView::Panes() const
{
    // Indexes follow the order of the child widgets, not their position, and count hidden children
    // and those that are not collapsible panes.
    return findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

int ZVWCollapsiblePanesView::NumberOfPanes() const { return static_cast<int>(Panes().size()); }

ZVWCollapsibleView* ZVWCollapsiblePanesView::CollapsibleViewAtIndex(int index) const
{
    const QList<QWidget*> panes = Panes();
    if (index < 0 || index >= panes.size())
        return nullptr;
    return qobject_cast<ZVWCollapsibleView*>(panes[index]);
}

void ZVWCollapsiblePanesView::TogglePaneAtIndex(int index)
{
    if (ZVWCollapsibleView* pane = CollapsibleViewAtIndex(index))
        pane->ToggleExpanded();
}

void ZVWCollapsiblePanesView::ExpandAndScrollIntoViewPaneAtIndex(int index)
{
    ZVWCollapsibleView* pane = CollapsibleViewAtIndex(index);
    if (pane != nullptr && !pane->IsExpanded())
        pane->SetExpanded(true);
}

QWidget* ZVWCollapsiblePanesView::BottomSubview() const
{
    QWidget* bottom = nullptr;
    // Widgets with a negative y are passed over, and of two at the same y the first is kept. The
    // result is null when nothing qualifies.
    for (QWidget* pane : Panes())
        if (pane->y() > -1 && (bottom == nullptr || pane->y() > bottom->y()))
            bottom = pane;
    return bottom;
}

void ZVWCollapsiblePanesView::AppendPane(QWidget* pane)
{
    // The place is worked out while the pane is still outside the stack, so it cannot be found as
    // its own bottom neighbour. Under a neighbour at y = 101 with height 50, a pane 40 high goes
    // to 151 and the stack must reach 191.
    const QSize size = pane->size();
    if (QWidget* bottom = BottomSubview()) {
        pane->setGeometry(bottom->x(), bottom->y() + bottom->height(), size.width(), size.height());
        const int needed = bottom->y() + bottom->height() + size.height();
        if (needed > height())
            resize(width(), needed);
    } else {
        pane->setGeometry(1, 1, size.width(), size.height());
        resize(width(), size.height());
    }
    pane->setParent(this);
    // Qt does not show a child added to an already visible parent by itself.
    pane->show();
    if (auto* collapsible = qobject_cast<ZVWCollapsibleView*>(pane))
        collapsible->SetAnimationDelegate(this);
}

ZVWCollapsibleView* ZVWCollapsiblePanesView::AppendCollapsibleView(ZVWCollapsibleView* pane, const QString& name)
{
    // Detaching first matters when the pane is already in this stack, where it might otherwise be
    // placed below itself.
    pane->setParent(nullptr);
    pane->SetName(name);
    AppendPane(pane);
    return pane;
}

ZVWCollapsibleView* ZVWCollapsiblePanesView::AppendCollapsibleViewFromUiFile(const QString& path)
{
    ZVWUiLoader loader;
    // Owns the loaded tree until a pane is taken out of it. A pane that is the top widget is
    // released; one found just below is detached, or deleting the tree on return would delete it
    // too. The stack then owns it as its parent.
    std::unique_ptr<QWidget> top(loader.LoadFile(path));
    if (top == nullptr)
        return nullptr;
    auto* pane = qobject_cast<ZVWCollapsibleView*>(top.get());
    if (pane != nullptr) {
        top.release();
    } else {
        pane = top->findChild<ZVWCollapsibleView*>(QString(), Qt::FindDirectChildrenOnly);
        if (pane == nullptr)
            return nullptr;
        pane->setParent(nullptr);
    }
    AppendPane(pane);
    return pane;
}

void ZVWCollapsiblePanesView::AnimateViewAndSiblings(QWidget& view, const QRect& target)
{
    if (view.isHidden())
        return;
    const QRect frame = view.geometry();
    // Siblings lower down shift by the change in height: a pane shrinking from 100 to 22 gives
    // -78, so one at y = 101 goes to 23. Those above keep their place.
    const int change = target.height() - frame.height();
    std::vector<ZVWCollapsibleViewsAnimation::Target> targets{{&view, target}};
    if (QWidget* stack = view.parentWidget())
        for (QWidget* sibling : stack->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (sibling != &view && sibling->y() > frame.y())
                targets.push_back({sibling, sibling->geometry().translated(0, change)});
    ZVWCollapsibleViewsAnimation animation(std::move(targets));
    animation.Start();
}

bool ZVWCollapsiblePanesView::ShouldAnimateToFrame(ZVWCollapsibleView& pane, const QRect& frame, bool)
{
    AnimateViewAndSiblings(pane, frame);
    // The animation has finished by now, so the height is measured from the final frames.
    FitHeight();
    return false;
}

void ZVWCollapsiblePanesView::FitHeight()
{
    int height = 0;
    if (QWidget* bottom = BottomSubview())
        height = bottom->y() + bottom->height();
    for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            // Keeps the stack at least as high as the visible area of the nearest scroll area:
            // panes ending at 180 in a viewport of 300 give 300.
            height = std::max(height, scroll->viewport()->height());
            break;
        }
    resize(width(), height);
}
