#include "applicationsetup.h"

#include "applicationicon.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Qt's own texts (the edit menus, the error box's button) in the window's
// language, whatever the user's locale: Debian's qt6-translations-l10n.
void TranslateQtTexts(QApplication& Application)
{
    const QString Name = QStringLiteral("qtbase_hu");
    if (Application.findChild<QTranslator*>(Name))
        return;
    auto* Translator = new QTranslator(&Application);
    Translator->setObjectName(Name);
    if (Translator->load(Name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        Application.installTranslator(Translator);
    else
        delete Translator; // English texts it is
}

} // namespace

void SetUpApplication(QApplication& Application)
{
    TranslateQtTexts(Application);
    Application.setApplicationName(QStringLiteral("quelt-pontszamitas"));
    Application.setApplicationDisplayName(QStringLiteral("Quelt pontszámítás"));
    Application.setDesktopFileName(QStringLiteral("quelt-pontszamitas"));
    Application.setWindowIcon(ApplicationIcon());
    // The window's font is MS Sans Serif; where it is missing, the nearest sans
    // serif that has every Hungarian accented letter. Substituting here, before
    // any window exists, lets the font be looked up once.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("DejaVu Sans")});
    // Whatever is drawn outside the window (the difficulty list, menus, the
    // error box) in the same font, so that only its faces are loaded.
    QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
}
