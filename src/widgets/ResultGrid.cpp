/*
 * Gives a table its shared font, row heights, striping and read-only state through a single call.
 */
#include "widgets/ResultGrid.h"

#include <QHeaderView>
#include <QTableWidget>

void setUpResultGrid(QTableWidget* grid)
{
    QFont bold = grid->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    grid->setFont(bold);
    grid->horizontalHeader()->setFont(bold);
    grid->horizontalHeader()->setFixedHeight(kResultRowHeight);
    grid->verticalHeader()->setDefaultSectionSize(kResultRowHeight);
    grid->setShowGrid(true);
    grid->setAlternatingRowColors(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A copy of the grid's palette is changed and set back, so its other colours stay as they
    // were.
    QPalette pal = grid->palette();
    pal.setColor(QPalette::AlternateBase, QColor(192, 192, 192));
    grid->setPalette(pal);
}
