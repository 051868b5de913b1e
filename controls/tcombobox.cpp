#include "tcombobox.h"

TComboBox::TComboBox(QWidget* Parent) : QComboBox(Parent)
{
    connect(this, &QComboBox::currentTextChanged, this, &TComboBox::OnChange);
}

int TComboBox::ItemIndex() const
{
    return findText(currentText(), Qt::MatchFixedString);
}

void TComboBox::focusOutEvent(QFocusEvent* Event)
{
    // A text typed in another letter case takes the entry's own spelling.
    const int Index = ItemIndex();
    if (isEditable() && Index >= 0 && currentText() != itemText(Index))
        setEditText(itemText(Index));
    QComboBox::focusOutEvent(Event);
}
