#include "applicationsetup.h"

#include "applicationicon.h"
#include "windowfont.h"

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
    // Whatever is drawn outside the window (the difficulty list, menus, the
    // error box) in the window's font, so that only its faces are loaded.
    QApplication::setFont(DesignedWindowFont());
}
