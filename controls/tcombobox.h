#pragma once

#include <QComboBox>

// An editable drop-down list whose selection follows its text: ItemIndex is the
// entry that the text names (letter case aside), or -1 when it names none.
class TComboBox : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY(TComboBox)

public:
    explicit TComboBox(QWidget* Parent = nullptr);

    int ItemIndex() const;

signals:
    // A pick from the list or any edit of the text.
    void OnChange();

protected:
    void focusOutEvent(QFocusEvent* Event) override;
};
