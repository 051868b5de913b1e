#include "tpanel.h"

#include <QPainter>
#include <qdrawutil.h>

TPanel::TPanel(QWidget* Parent) : QWidget(Parent) {}

void TPanel::paintEvent(QPaintEvent* /*Event*/)
{
    QPainter Painter(this);
    constexpr int BevelWidth = 1;
    qDrawShadePanel(&Painter, rect(), palette(), false, BevelWidth);
    qDrawShadePanel(&Painter, rect().adjusted(BevelWidth, BevelWidth, -BevelWidth, -BevelWidth),
                    palette(), true, BevelWidth);
}
