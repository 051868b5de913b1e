#include "tcombobox.h"

#include <QKeyEvent>

TComboBox::TComboBox(QWidget* Parent) : QComboBox(Parent)
{
    connect(this, &QComboBox::currentTextChanged, this, [this] {
        if (!FSelectingTypedEntry)
            emit OnChange();
    });
}

int TComboBox::ItemIndex() const
{
    return findText(currentText(), Qt::MatchFixedString);
}

void TComboBox::SelectTypedEntry()
{
    const int Index = ItemIndex();
    if (!isEditable() || Index < 0)
        return;
    if (Index == currentIndex() && currentText() == itemText(Index))
        return;
    FSelectingTypedEntry = true;
    setCurrentIndex(Index);
    setEditText(itemText(Index));
    FSelectingTypedEntry = false;
}

void TComboBox::showPopup()
{
    SelectTypedEntry();
    QComboBox::showPopup();
}

void TComboBox::keyPressEvent(QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        SelectTypedEntry();
        break;
    default:
        break;
    }
    QComboBox::keyPressEvent(Event);
}

void TComboBox::wheelEvent(QWheelEvent* Event)
{
    SelectTypedEntry();
    QComboBox::wheelEvent(Event);
}

void TComboBox::focusOutEvent(QFocusEvent* Event)
{
    // The box's own list taking the focus is no leaving.
    if (Event->reason() != Qt::PopupFocusReason)
        SelectTypedEntry();
    QComboBox::focusOutEvent(Event);
}
