#include "tcanvas.h"

#include "textwidths.h"

#include <QFontMetrics>
#include <QPainter>

TCanvas::TCanvas(QPainter& Painter, const QFont& Font, const QPalette& Palette, TTextWidths* Widths)
    : FPainter(Painter), FPalette(Palette), FFont(Font), FFontColor(Palette.color(QPalette::Text)),
      FBrushColor(Palette.color(QPalette::Base)), FWidths(Widths)
{
    FPainter.save();
}

TCanvas::~TCanvas()
{
    FPainter.restore();
}

void TCanvas::SetFontBold(bool Bold)
{
    if (FFont.bold() == Bold)
        return;
    FFont.setBold(Bold);
    FMetrics.reset();
}

const QFontMetrics& TCanvas::Metrics() const
{
    if (!FMetrics)
        FMetrics.emplace(FFont, FPainter.device());
    return *FMetrics;
}

void TCanvas::FillRect(const QRect& Rect)
{
    if (FBrushStyle == TBrushStyle::bsSolid)
        FPainter.fillRect(Rect, FBrushColor);
}

int TCanvas::TextWidth(const QString& Text) const
{
    return FWidths ? FWidths->Width(FFont, FPainter.device(), Text)
                   : Metrics().horizontalAdvance(Text);
}

void TCanvas::TextOut(int X, int Y, const QString& Text)
{
    FillRect(QRect(X, Y, TextWidth(Text), Metrics().height()));
    FPainter.setFont(FFont);
    FPainter.setPen(FFontColor);
    FPainter.drawText(QPoint(X, Y + Metrics().ascent()), Text);
}
