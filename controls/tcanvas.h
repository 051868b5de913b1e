#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPalette>
#include <QRect>
#include <QString>

#include <optional>

class QPainter;
class TTextWidths;

enum class TBrushStyle
{
    bsSolid,
    bsClear
};

// What edge drawing needs of a canvas: where to draw and the system colours.
struct TCanvasHandle
{
    QPainter& Painter;
    const QPalette& Palette;
};

// A drawing surface over a QPainter with a current font and brush. The
// painter's own state is saved on construction and restored on destruction.
class TCanvas
{
    Q_DISABLE_COPY(TCanvas)

public:
    // Widths, where given, remembers the texts measured on earlier canvases.
    TCanvas(QPainter& Painter, const QFont& Font, const QPalette& Palette,
            TTextWidths* Widths = nullptr);
    ~TCanvas();

    void SetFontColor(const QColor& Color) { FFontColor = Color; }
    void SetFontBold(bool Bold);
    void SetBrushColor(const QColor& Color) { FBrushColor = Color; }
    void SetBrushStyle(TBrushStyle Style) { FBrushStyle = Style; }

    // Fills the rectangle with the brush; right and bottom are exclusive.
    void FillRect(const QRect& Rect);
    int TextWidth(const QString& Text) const;
    // Draws the text with its top-left corner at (X, Y), on the brush colour
    // unless the brush is clear.
    void TextOut(int X, int Y, const QString& Text);

    TCanvasHandle Handle() { return {FPainter, FPalette}; }

private:
    QPainter& FPainter;
    const QPalette& FPalette;
    QFont FFont;
    // The current font's metrics, made on first use.
    const QFontMetrics& Metrics() const;
    mutable std::optional<QFontMetrics> FMetrics;
    // Until set, the palette's text on its text background.
    QColor FFontColor;
    QColor FBrushColor;
    TBrushStyle FBrushStyle = TBrushStyle::bsSolid;
    TTextWidths* FWidths;
};
