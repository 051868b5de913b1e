#include "tform1design.h"

#include "ui_tform1.h"

#include <QLayout>
#include <QWidget>

std::vector<TDesignedGeometry> DesignedGeometries()
{
    // The form as uic builds it from the .ui alone, without TForm1's own code.
    QWidget Designed;
    Ui::TForm1 Ui;
    Ui.setupUi(&Designed);
    Designed.layout()->activate();
    std::vector<TDesignedGeometry> Found;
    for (const QWidget* Control : Designed.findChildren<QWidget*>()) {
        const QString Name = Control->objectName();
        // Qt names some inner widgets of its own (qt_scrollarea_viewport, ...).
        if (!Name.isEmpty() && !Name.startsWith(QLatin1String("qt_")))
            Found.push_back({Name, Control->geometry()});
    }
    return Found;
}
