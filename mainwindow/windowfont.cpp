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

// The installed families by their own names; a family that several foundries
// make is listed once per foundry, as "Family [Foundry]".
QStringList InstalledFamilies()
{
    QStringList Families = QFontDatabase::families();
    for (QString& Family : Families) {
        const qsizetype Foundry = Family.indexOf(QLatin1String(" ["));
        if (Foundry > 0)
            Family.truncate(Foundry);
    }
    return Families;
}

QString WindowFamily(QFont Font)
{
    static const QString Family = [&Font] {
        const QStringList Candidates = QStringList{DesignedFamily} + LookAlikes;
        const auto Draws = [&Font](const QString& Candidate) {
            Font.setFamily(Candidate);
            return HasEveryHungarianLetter(Font);
        };
        // One look at what is installed: asking the font database about each
        // name would run fontconfig's substitution rules for every missing one.
        const QStringList Installed = InstalledFamilies();
        for (const QString& Candidate : Candidates)
            if (Installed.contains(Candidate, Qt::CaseInsensitive) && Draws(Candidate))
                return Candidate;
        // None installed by its own name: a family that the system's rules
        // give one of the names (a fontconfig alias) draws it.
        for (const QString& Candidate : Candidates)
            if (QFontDatabase::hasFamily(Candidate) && Draws(Candidate))
                return Candidate;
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
