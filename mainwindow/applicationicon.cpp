#include "applicationicon.h"

#include <QPixmap>

namespace {

QImage Drawing()
{
    return QImage(QStringLiteral(":/icons/quelt-pontszamitas.xpm"));
}

QImage Rendition(const QImage& Base, int Size)
{
    if (Size == Base.width())
        return Base;
    return Base.scaled(Size, Size, Qt::KeepAspectRatio, Qt::FastTransformation);
}

} // namespace

QImage ApplicationIconImage(int Size)
{
    return Rendition(Drawing(), Size);
}

QIcon ApplicationIcon()
{
    // Decoded once at start-up, whatever the number of renditions.
    const QImage Base = Drawing();
    QIcon Icon;
    for (const int Size :
         {ApplicationIconBaseSize, ApplicationIconBaseSize * 2, ApplicationIconLargeSize})
        Icon.addPixmap(QPixmap::fromImage(Rendition(Base, Size)));
    return Icon;
}
