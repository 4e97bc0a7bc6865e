/*
 * Builds the gallery window as a two-column grid, a caption on the left and a box of controls on
 * the right, with the states set in code instead of by user input. ZVWMakeGalleryWindow calls the
 * helpers from top to bottom and passes one row counter through them, so call order is screen
 * order. A Row object lives only while its line is being filled, and its destructor completes the
 * layout. The layouts reparent what is added to them, so the window ends up owning the controls.
 */
#include "ZVWGalleryWindow.h"

#include <QGridLayout>
#include <QLabel>

#include <QMenu>
#include <QStandardItemModel>

#include "ZVWButtons.h"
#include "ZVWCollapsibleView.h"
#include "ZVWListViews.h"
#include "ZVWPopUpButton.h"
#include "ZVWRollOverButton.h"
#include "ZVWScroller.h"
#include "ZVWPainters.h"
#include "ZVWSkin.h"
#include "ZVWSlider.h"
#include "ZVWTextField.h"
#include "ZVWViews.h"

namespace {

QLabel* Caption(const QString& text)
{
    auto* label = new QLabel(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ZVWSkin::Grey(ZVWSkin::kText));
    label->setPalette(palette);
    return label;
}

// One row of the gallery: the same control in its states.
class Row {
public:
    explicit Row(QGridLayout* grid, int row, const QString& caption) : m_box(new QWidget)
    {
        m_layout = new QHBoxLayout(m_box);
        m_layout->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(Caption(caption), row, 0);
        grid->addWidget(m_box, row, 1);
    }
    // The stretch must come after the last control, where it takes the spare width and keeps the
    // controls packed to the left. This is why callers put each Row in its own block: closing the
    // block ends the line.
    ~Row() { m_layout->addStretch(); }
    // Returns the widget in its own type, so a caller can go on to set its state in the same
    // expression.
    template <typename Widget>
    Widget* Add(Widget* widget, int width = 110, int height = 22)
    {
        widget->setFixedSize(width, height);
        m_layout->addWidget(widget);
        return widget;
    }

private:
    QWidget* m_box;
    QHBoxLayout* m_layout;
};

template <typename Button>
Button* Titled(const QString& title, bool enabled = true)
{
    auto* button = new Button;
    button->setText(title);
    button->setEnabled(enabled);
    return button;
}

void AddPainters(QGridLayout* grid, int row)
{
    Row painters(grid, row, "Painters");
    auto* toolbar = painters.Add(new ZVWSolidView, 120, 30);
    toolbar->AddPainter(std::make_shared<ZVWToolbarPainter>(ZVWSkin::Grey(60), ZVWSkin::Grey(142)));
    auto* spacer = painters.Add(new ZVWView, 40, 30);
    spacer->AddPainter(std::make_shared<ZVWSpacerPainter>(ZVWSkin::Grey(142)));
    auto* framed = painters.Add(new ZVWSolidView, 120, 30);
    framed->AddPainter(std::make_shared<ZVWFrameRectPainter>(ZVWSkin::Grey(142)));
    // In the 120 x 30 view these end points leave a margin of 5 on every side.
    framed->AddPainter(std::make_shared<ZVWLinePainter>(ZVWSkin::Grey(218), QPointF(5, 5), QPointF(115, 25)));
}

// Takes row by reference and advances it once per block, so the caller gets back the next free
// grid row.
void AddButtons(QGridLayout* grid, int& row)
{
    {
        Row boxes(grid, row++, "Check boxes");
        boxes.Add(Titled<ZVWCheckBox>("Off"));
        boxes.Add(Titled<ZVWCheckBox>("On"))->setChecked(true);
        auto* mixed = boxes.Add(Titled<ZVWCheckBox>("Mixed"));
        mixed->setTristate(true);
        mixed->setCheckState(Qt::PartiallyChecked);
        boxes.Add(Titled<ZVWCheckBox>("Disabled", false))->setChecked(true);
    }
    {
        Row radios(grid, row++, "Radio buttons");
        // Radio buttons with the same parent exclude each other by default. All four share the
        // row's box, so without this, checking "Disabled on" would clear "On".
        radios.Add(Titled<ZVWRadioButton>("Off"))->setAutoExclusive(false);
        auto* on = radios.Add(Titled<ZVWRadioButton>("On"));
        on->setAutoExclusive(false);
        on->setChecked(true);
        radios.Add(Titled<ZVWRadioButton>("Disabled", false))->setAutoExclusive(false);
        auto* disabledOn = radios.Add(Titled<ZVWRadioButton>("Disabled on"));
        disabledOn->setAutoExclusive(false);
        disabledOn->setChecked(true);
        disabledOn->setEnabled(false);
    }
    {
        Row gradients(grid, row++, "Gradient buttons");
        gradients.Add(Titled<ZVWGradientButton>("Normal"));
        // setDown gives the pressed look without a mouse press and without emitting clicked.
        gradients.Add(Titled<ZVWGradientButton>("Pressed"))->setDown(true);
        gradients.Add(Titled<ZVWGradientButton>("Disabled", false));
    }
    {
        Row texts(grid, row++, "Text-only buttons");
        texts.Add(Titled<ZVWTextOnlyButton>("Normal"));
        auto* on = texts.Add(Titled<ZVWTextOnlyButton>("On"));
        // Must precede setChecked, which has no effect on a button that is not checkable.
        on->setCheckable(true);
        on->setChecked(true);
        texts.Add(Titled<ZVWTextOnlyButton>("Disabled", false));
    }
    {
        Row switches(grid, row++, "On/off switches");
        auto* off = switches.Add(Titled<ZVWOnOffButton>("Off"));
        off->SetAlternateTitle("On");
        auto* on = switches.Add(Titled<ZVWOnOffButton>("Off"));
        on->SetAlternateTitle("On");
        on->setChecked(true);
        switches.Add(Titled<ZVWOnOffButton>("Pressed"))->setDown(true);
        switches.Add(Titled<ZVWOnOffButton>("Disabled", false));
    }
}

void AddValueControls(QGridLayout* grid, int& row)
{
    {
        Row sliders(grid, row++, "Sliders");
        // Variant 0 is enabled at 30, variant 1 passes true to LoadSkin and stands at 50, and
        // variant 2 is disabled at 70.
        for (int variant = 0; variant < 3; ++variant) {
            auto* slider = sliders.Add(new ZVWSlider, 150, 22);
            slider->LoadSkin(variant == 1);
            slider->setValue(30 + 20 * variant);
            slider->setEnabled(variant != 2);
        }
    }
    {
        Row fields(grid, row++, "Value fields");
        fields.Add(new ZVWTextField, 60)->setText("42");
        auto* disabled = fields.Add(new ZVWTextField, 60);
        disabled->setText("-17");
        disabled->setEnabled(false);
    }
}

void AddMenuButtons(QGridLayout* grid, int& row, QWidget* owner)
{
    {
        Row popUps(grid, row++, "Pop-up buttons");
        for (bool enabled : {true, false}) {
            auto* popUp = popUps.Add(new ZVWPopUpButton, 140);
            popUp->addItems({enabled ? "Skin tones" : "Disabled", "Portraits"});
            popUp->setEnabled(enabled);
        }
    }
    Row rollOvers(grid, row++, "Roll-over buttons");
    // The owner is the menu's parent and deletes it; the button is only handed a pointer.
    auto* menu = new QMenu(owner);
    menu->addAction("Preset");
    auto add = [&](const QString& title) {
        auto* button = rollOvers.Add(new ZVWRollOverButton, 110, 24);
        button->setText(title);
        return button;
    };
    add("Normal");
    // Sets the flag directly, so the look shows with no pointer over the button.
    add("Mouse over")->Look().mouseOverFlag = true;
    auto* withMenu = add("Menu");
    withMenu->SetPopUpMenu(menu);
    withMenu->Look().showArrow = true;
    auto* toggled = add("Off");
    toggled->SetAlternateTitle("Toggled on");
    toggled->SetRollOver(false);
    toggled->SetState(1);
    add("Disabled")->setEnabled(false);
}

// Two panes, the second folded, in a scroll view; the first holds a
// self-sizing preset list.
QWidget* PaneStack()
{
    auto* scroll = new ZVWScrollView;
    auto* stack = new ZVWCollapsiblePanesView;
    stack->resize(302, 10);
    for (const char* title : {"Presets", "Detail"}) {
        auto* pane = new ZVWCollapsibleView;
        pane->resize(302, 120);
        auto* header = new ZVWCollapsibleHeaderView(pane);
        // The 300 wide header at x = 1 leaves 1 free on each side of the 302 wide pane.
        header->setGeometry(1, 1, 300, 20);
        header->SetTitle(title);
        stack->AppendPane(pane);
    }
    // A Qt view does not take ownership of its model, so the stack is made its parent.
    auto* model = new QStandardItemModel(stack);
    for (const char* category : {"Portraits", "Landscapes"}) {
        auto* item = new QStandardItem(category);
        for (int i = 1; i <= 2; ++i)
            item->appendRow(new QStandardItem(QString("%1 %2").arg(category).arg(i)));
        model->appendRow(item);
    }
    ZVWCollapsibleView* first = stack->CollapsibleViewAtIndex(0);
    auto* list = new ZVWAutoSizeHierListView(first);
    // The header covers y 1 to 20, so starting at 22 leaves one free line below it.
    list->setGeometry(1, 22, 300, 80);
    list->setModel(model);
    // Needs the model in place, since it opens only the items that exist when it is called.
    list->expandAll();
    // Row 1 under row 0 of the top level, which is "Portraits 2".
    list->setCurrentIndex(model->index(1, 0, model->index(0, 0)));
    // The first false folds the "Detail" pane and the second skips the animation, so a screenshot
    // need not wait for it.
    stack->CollapsibleViewAtIndex(1)->SetExpanded(false, false);
    scroll->setWidget(stack);
    return scroll;
}

} // namespace

// The window has no parent, so the caller owns it and must delete it.
QWidget* ZVWMakeGalleryWindow()
{
    auto* window = new ZVWSolidView;
    window->setWindowTitle("ZarvelWidgets gallery");
    auto* grid = new QGridLayout(window);
    int row = 0;
    // AddPainters takes row by value, so it is advanced here; the helpers below advance it
    // themselves.
    AddPainters(grid, row++);
    AddButtons(grid, row);
    AddValueControls(grid, row);
    AddMenuButtons(grid, row, window);
    {
        Row panes(grid, row++, "Panes and lists");
        panes.Add(PaneStack(), 320, 150);
        auto* scroller = panes.Add(new ZVWScroller(Qt::Vertical), 11, 150);
        scroller->setRange(0, 100);
        scroller->setPageStep(30);
        scroller->setValue(40);
        auto* disabled = panes.Add(new ZVWScroller(Qt::Vertical), 11, 150);
        disabled->setEnabled(false);
    }
    // The rows above used 0 to 10, so row is now 11, an empty row that takes the spare height and
    // keeps the others together at the top.
    grid->setRowStretch(row, 1);
    return window;
}
