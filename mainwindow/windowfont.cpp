#include "windowfont.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QStringList>

namespace {

const QString DesignedFamily = QStringLiteral("MS Sans Serif");
constexpr int DesignedPointSize = 8;

// Most alike first: Windows' TrueType version of the designed font, then
// fonts with its metrics (Liberation Sans and Arimo are Arial's), then the
// sans serifs one of the systems has anyway.
const QStringList LookAlikes{QStringLiteral("Microsoft Sans Serif"),
                             QStringLiteral("Liberation Sans"),
                             QStringLiteral("Arimo"),
                             QStringLiteral("Arial"),
                             QStringLiteral("Segoe UI"),
                             QStringLiteral("DejaVu Sans")};

// The font's own letters, not those a fallback font lends it. The font
// engine this loads is the one the window then draws with.
bool HasEveryHungarianLetter(const QFont& Font)
{
    const QRawFont Raw = QRawFont::fromFont(Font, QFontDatabase::Latin);
    for (const QChar Letter : QStringLiteral("áéíóöőúüűÁÉÍÓÖŐÚÜŰ"))
        if (!Raw.supportsCharacter(Letter))
            return false;
    return true;
}

QString WindowFamily(QFont Font)
{
    static const QString Family = [&Font] {
        for (const QString& Candidate : QStringList{DesignedFamily} + LookAlikes) {
            Font.setFamily(Candidate);
            if (QFontDatabase::hasFamily(Candidate) && HasEveryHungarianLetter(Font))
                return Candidate;
        }
        return DesignedFamily; // none of them: Qt's own fallbacks decide
    }();
    return Family;
}

} // namespace

QFont WindowFont(QFont Requested)
{
    if (Requested.family() == DesignedFamily)
        Requested.setFamily(WindowFamily(Requested));
    return Requested;
}

QFont DesignedWindowFont()
{
    return WindowFont(QFont(DesignedFamily, DesignedPointSize));
}
