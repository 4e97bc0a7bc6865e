#include "ZVWGalleryWindow.h"

#include <QGridLayout>
#include <QLabel>

#include "ZVWPainters.h"
#include "ZVWSkin.h"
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

QWidget* PaintersRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    auto* toolbar = new ZVWSolidView;
    toolbar->setFixedSize(120, 30);
    toolbar->AddPainter(std::make_shared<ZVWToolbarPainter>(ZVWSkin::Grey(60), ZVWSkin::Grey(142)));
    auto* spacer = new ZVWView;
    spacer->setFixedSize(40, 30);
    spacer->AddPainter(std::make_shared<ZVWSpacerPainter>(ZVWSkin::Grey(142)));
    auto* framed = new ZVWSolidView;
    framed->setFixedSize(120, 30);
    framed->AddPainter(std::make_shared<ZVWFrameRectPainter>(ZVWSkin::Grey(142)));
    framed->AddPainter(std::make_shared<ZVWLinePainter>(ZVWSkin::Grey(218), QPointF(5, 5), QPointF(115, 25)));
    layout->addWidget(toolbar);
    layout->addWidget(spacer);
    layout->addWidget(framed);
    layout->addStretch();
    return row;
}

} // namespace

QWidget* ZVWMakeGalleryWindow()
{
    auto* window = new ZVWSolidView;
    window->setWindowTitle("ZarvelWidgets gallery");
    auto* grid = new QGridLayout(window);
    int row = 0;
    grid->addWidget(Caption("Painters"), row, 0);
    grid->addWidget(PaintersRow(), row++, 1);
    grid->setRowStretch(row, 1);
    return window;
}
