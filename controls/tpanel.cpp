/*
 * Paints the panel's two nested bevels.
 */
#include "tpanel.h"

#include <QPainter>
#include <qdrawutil.h>

TPanel::TPanel(QWidget* Parent) : QWidget(Parent) {}

void TPanel::paintEvent(QPaintEvent* /*Event*/)
{
    QPainter Painter(this);
    qDrawShadePanel(&Painter, rect(), palette(), false, OneBevelWidth);
    // One bevel further in: a 100 by 50 panel gets this one at 98 by 48.
    qDrawShadePanel(&Painter,
                    rect().adjusted(OneBevelWidth, OneBevelWidth, -OneBevelWidth, -OneBevelWidth),
                    palette(), true, OneBevelWidth);
}
