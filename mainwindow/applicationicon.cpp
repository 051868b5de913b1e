#include "applicationicon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

constexpr qreal Units = 32;
// More than the 32-unit drawing's shapes: its body, screen, digits and keys.
constexpr std::size_t MaxShapes = 128;

struct TShape
{
    QRectF Rect;  // in units of the 32 x 32 square
    qreal Radius; // of the corners, when smoothed
    QRgb Fill;
    bool Outlined; // a black line of one unit around it, inside the rectangle
    bool Detail;   // too fine for a rendition smaller than the 32 units
    // Drawn in every rendition, only where each unit is a whole pixel (32
    // pixels), or only where it is not.
    enum
    {
        Always,
        PixelPerUnit,
        Scaled
    } Where = Always;
};

constexpr QRgb Outline = 0xff000000;
constexpr QRgb Body = 0xff404850;
constexpr QRgb BodyLight = 0xff707880;
constexpr QRgb Screen = 0xff98c898;
constexpr QRgb ScreenInk = 0xff203020;
constexpr QRgb Key = 0xffe8e8e8;
constexpr QRgb KeyShadow = 0xffa0a0a0;
constexpr QRgb RedKey = 0xffd02020;
constexpr QRgb OrangeKey = 0xfff08020;

// "500" in the display: three digits of 3 x 5 cells, a set bit is ink.
constexpr std::array<std::array<const char*, 5>, 3> Digits{{
    {"###", "#..", "###", "..#", "###"},
    {"###", "#.#", "#.#", "#.#", "###"},
    {"###", "#.#", "#.#", "#.#", "###"},
}};

// The keys: the top-left one red, the right-hand column orange, the rest white.
QRgb KeyFace(int KeyRow, int KeyCol)
{
    if (KeyCol == 3)
        return OrangeKey;
    return KeyRow == 0 && KeyCol == 0 ? RedKey : Key;
}

// The same calculator on a 16-unit grid, for the smallest renditions: the
// 32-unit drawing's one-unit lines would fall between pixels there.
constexpr qreal SmallUnits = 16;

const std::vector<TShape>& SmallDrawing()
{
    static const std::vector<TShape> Shapes = [] {
        std::vector<TShape> S;
        S.push_back({{2, 0, 12, 16}, 0, Body, true, false});
        S.push_back({{3, 1, 1, 14}, 0, BodyLight, false, false});
        S.push_back({{3, 1, 10, 1}, 0, BodyLight, false, false});
        S.push_back({{4, 2, 8, 4}, 0, Screen, true, false});
        for (int KeyRow = 0; KeyRow < 4; ++KeyRow) {
            for (int KeyCol = 0; KeyCol < 4; ++KeyCol) {
                const QRgb Face = KeyFace(KeyRow, KeyCol);
                S.push_back({{5.0 + 2 * KeyCol, 7.0 + 2 * KeyRow, 1, 1}, 0, Face, false, false});
            }
        }
        return S;
    }();
    return Shapes;
}

const std::vector<TShape>& Drawing()
{
    static const std::vector<TShape> Shapes = [] {
        std::vector<TShape> S;
        // Room for every shape at once: GCC 14 warns, wrongly, of an overflow
        // in a growth step of the vector.
        S.reserve(MaxShapes);
        S.push_back({{5, 1, 22, 30}, 2.5, Body, true, false});
        S.push_back({{6, 2, 1, 27}, 0, BodyLight, false, true});
        S.push_back({{6, 2, 19, 1}, 0, BodyLight, false, true});
        S.push_back({{8, 4, 16, 7}, 1, Screen, true, false});
        for (int Digit = 0; Digit < 3; ++Digit)
            for (int Row = 0; Row < 5; ++Row)
                for (int Col = 0; Col < 3; ++Col)
                    if (Digits[Digit][Row][Col] == '#')
                        S.push_back(
                            {{11.0 + 4 * Digit + Col, 5.0 + Row, 1, 1}, 0, ScreenInk, false, true});
        for (int KeyRow = 0; KeyRow < 5; ++KeyRow) {
            for (int KeyCol = 0; KeyCol < 4; ++KeyCol) {
                const QRgb Face = KeyFace(KeyRow, KeyCol);
                const QRectF Place(8 + 4 * KeyCol, 13 + 3 * KeyRow, 3, 2);
                // Scaled, a shadow peeks out at the right and bottom; at one
                // pixel per unit, it is the key's bottom-right pixel.
                S.push_back({Place, 0.6, KeyShadow, false, true, TShape::Scaled});
                S.push_back(
                    {Place.adjusted(0, 0, -0.5, -0.5), 0.5, Face, false, false, TShape::Scaled});
                S.push_back({Place, 0, Face, false, false, TShape::PixelPerUnit});
                S.push_back({{Place.right() - 1, Place.bottom() - 1, 1, 1},
                             0,
                             KeyShadow,
                             false,
                             true,
                             TShape::PixelPerUnit});
            }
        }
        return S;
    }();
    return Shapes;
}

// On whole pixels: each edge at the pixel nearest to its unit position.
QRect Snapped(const QRectF& Units, qreal Scale)
{
    const auto Px = [Scale](qreal Unit) { return static_cast<int>(std::lround(Unit * Scale)); };
    const int Left = Px(Units.left()), Top = Px(Units.top());
    return QRect(Left, Top, std::max(1, Px(Units.right()) - Left),
                 std::max(1, Px(Units.bottom()) - Top));
}

void Paint(QPainter& Painter, int Size)
{
    const bool Small = Size < (SmallUnits + Units) / 2;
    const qreal Scale = Size / (Small ? SmallUnits : Units);
    const bool Smooth = Size > ApplicationIconLargestCrispSize;
    Painter.setRenderHint(QPainter::Antialiasing, Smooth);
    for (const TShape& Shape : Small ? SmallDrawing() : Drawing()) {
        const bool PixelPerUnit = Size == static_cast<int>(Units);
        if ((Shape.Detail && Size < Units) ||
            Shape.Where == (PixelPerUnit ? TShape::Scaled : TShape::PixelPerUnit))
            continue;
        if (!Smooth) {
            const QRect Rect = Snapped(Shape.Rect, Scale);
            if (Shape.Outlined) {
                Painter.fillRect(Rect, QColor::fromRgba(Outline));
                Painter.fillRect(Rect.adjusted(1, 1, -1, -1), QColor::fromRgba(Shape.Fill));
            } else {
                Painter.fillRect(Rect, QColor::fromRgba(Shape.Fill));
            }
            continue;
        }
        const QRectF Rect(Shape.Rect.topLeft() * Scale, Shape.Rect.size() * Scale);
        if (Shape.Outlined) {
            Painter.setPen(QPen(QColor::fromRgba(Outline), Scale));
            const qreal Half = Scale / 2;
            Painter.setBrush(QColor::fromRgba(Shape.Fill));
            Painter.drawRoundedRect(Rect.adjusted(Half, Half, -Half, -Half), Shape.Radius * Scale,
                                    Shape.Radius * Scale);
        } else {
            Painter.setPen(Qt::NoPen);
            Painter.setBrush(QColor::fromRgba(Shape.Fill));
            Painter.drawRoundedRect(Rect, Shape.Radius * Scale, Shape.Radius * Scale);
        }
    }
}

} // namespace

QImage ApplicationIconImage(int Size)
{
    QImage Image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    QPainter Painter(&Image);
    Paint(Painter, Size);
    return Image;
}

QList<QImage> ApplicationIconImages()
{
    QList<QImage> Images;
    for (const int Size : ApplicationIconSizes)
        Images << ApplicationIconImage(Size);
    return Images;
}

QString ApplicationIconSvg()
{
    QString Svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" "
                                 "height=\"32\" viewBox=\"0 0 32 32\">\n");
    const auto Colour = [](QRgb Rgb) { return QColor::fromRgba(Rgb).name(); };
    for (const TShape& Shape : Drawing()) {
        QRectF Rect = Shape.Rect;
        QString Stroke;
        if (Shape.Outlined) {
            Rect.adjust(0.5, 0.5, -0.5, -0.5);
            Stroke = QStringLiteral(" stroke=\"%1\" stroke-width=\"1\"").arg(Colour(Outline));
        }
        Svg += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" "
                              "fill=\"%6\"%7/>\n")
                   .arg(Rect.x())
                   .arg(Rect.y())
                   .arg(Rect.width())
                   .arg(Rect.height())
                   .arg(Shape.Radius)
                   .arg(Colour(Shape.Fill), Stroke);
    }
    return Svg + QStringLiteral("</svg>\n");
}

namespace {

// Draws a rendition when it is first asked for: a window manager that never
// asks for the 256-pixel one costs nothing for it.
class TApplicationIconEngine : public QIconEngine
{
public:
    void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode, QIcon::State State) override
    {
        Painter->drawPixmap(Rect, pixmap(Rect.size(), Mode, State));
    }

    QPixmap pixmap(const QSize& Size, QIcon::Mode /*Mode*/, QIcon::State /*State*/) override
    {
        const int Side = std::min(Size.width(), Size.height());
        // The smallest drawn size that covers the request, else the largest.
        int Drawn = ApplicationIconSizes.back();
        for (const int Offered : ApplicationIconSizes) {
            if (Offered >= Side) {
                Drawn = Offered;
                break;
            }
        }
        auto Found = FDrawn.find(Drawn);
        if (Found == FDrawn.end())
            Found = FDrawn.emplace(Drawn, QPixmap::fromImage(ApplicationIconImage(Drawn))).first;
        return Found->second;
    }

    QList<QSize> availableSizes(QIcon::Mode /*Mode*/, QIcon::State /*State*/) override
    {
        QList<QSize> Sizes;
        for (const int Size : ApplicationWindowIconSizes)
            Sizes << QSize(Size, Size);
        return Sizes;
    }

    QIconEngine* clone() const override { return new TApplicationIconEngine(*this); }

private:
    std::map<int, QPixmap> FDrawn;
};

} // namespace

QIcon ApplicationIcon()
{
    return QIcon(new TApplicationIconEngine);
}
