#include "tcanvas.h"

#include <QFontMetrics>
#include <QPainter>

TCanvas::TCanvas(QPainter& Painter, const QFont& Font, const QPalette& Palette)
    : FPainter(Painter), FPalette(Palette), FFont(Font), FFontColor(Palette.color(QPalette::Text)),
      FBrushColor(Palette.color(QPalette::Base))
{
    FPainter.save();
}

TCanvas::~TCanvas()
{
    FPainter.restore();
}

void TCanvas::SetFontBold(bool Bold)
{
    FFont.setBold(Bold);
}

void TCanvas::FillRect(const QRect& Rect)
{
    if (FBrushStyle == TBrushStyle::bsSolid)
        FPainter.fillRect(Rect, FBrushColor);
}

int TCanvas::TextWidth(const QString& Text) const
{
    return QFontMetrics(FFont, FPainter.device()).horizontalAdvance(Text);
}

void TCanvas::TextOut(int X, int Y, const QString& Text)
{
    const QFontMetrics Metrics(FFont, FPainter.device());
    FillRect(QRect(X, Y, Metrics.horizontalAdvance(Text), Metrics.height()));
    FPainter.setFont(FFont);
    FPainter.setPen(FFontColor);
    FPainter.drawText(QPoint(X, Y + Metrics.ascent()), Text);
}
