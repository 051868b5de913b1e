#include "captionfit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>

namespace {

// Narrower than this a text is harder to read than a clipped one.
constexpr int NarrowestStretch = 70;

// The largest stretch at which the text is at most Room pixels wide.
void Narrow(QWidget& Caption, const QString& Text, int Room)
{
    QFont Font = Caption.font();
    if (QFontMetrics(Font).horizontalAdvance(Text) <= Room)
        return;
    for (int Stretch = QFont::Unstretched - 1; Stretch > NarrowestStretch; --Stretch) {
        Font.setStretch(Stretch);
        if (QFontMetrics(Font).horizontalAdvance(Text) <= Room)
            break;
    }
    Caption.setFont(Font);
}

} // namespace

void FitCaption(QLabel& Caption)
{
    // A framed label with no indent of its own indents its text by half an "x".
    const int Indent = Caption.indent() >= 0 ? Caption.indent()
                       : Caption.frameWidth() > 0
                           ? Caption.fontMetrics().horizontalAdvance(u'x') / 2
                           : 0;
    Narrow(Caption, Caption.text(), Caption.contentsRect().width() - 2 * Caption.margin() - Indent);
}

void FitCaption(QCheckBox& Caption, int RightEdge)
{
    const int TextWidth = Caption.fontMetrics().horizontalAdvance(Caption.text());
    const int Indicator = Caption.sizeHint().width() - TextWidth;
    Narrow(Caption, Caption.text(), RightEdge - Caption.x() - Indicator);
}
