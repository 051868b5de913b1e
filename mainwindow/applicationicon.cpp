#include "applicationicon.h"

#include <QPixmap>

QImage ApplicationIconImage(int Size)
{
    const QImage Drawing(QStringLiteral(":/icons/quelt-pontszamitas.xpm"));
    if (Size == Drawing.width())
        return Drawing;
    return Drawing.scaled(Size, Size, Qt::KeepAspectRatio, Qt::FastTransformation);
}

QIcon ApplicationIcon()
{
    QIcon Icon;
    for (const int Size :
         {ApplicationIconBaseSize, ApplicationIconBaseSize * 2, ApplicationIconLargeSize})
        Icon.addPixmap(QPixmap::fromImage(ApplicationIconImage(Size)));
    return Icon;
}
