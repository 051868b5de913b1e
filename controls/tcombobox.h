#pragma once

#include <QComboBox>

// An editable drop-down list whose selection follows its text: ItemIndex is the
// entry that the text names (letter case aside), or -1 when it names none.
// Whenever the box is about to move from its current entry (arrow keys, the
// wheel, the list) or loses the focus, a typed entry becomes the current one
// and its text takes the entry's own spelling; neither raises OnChange, since
// the entry the text names stays the same.
class TComboBox : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY(TComboBox)

public:
    explicit TComboBox(QWidget* Parent = nullptr);

    int ItemIndex() const;

    void showPopup() override;

signals:
    // A pick from the list or any edit of the text.
    void OnChange();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    void SelectTypedEntry();

    bool FSelectingTypedEntry = false;
};
