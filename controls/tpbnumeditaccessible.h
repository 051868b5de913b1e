#pragma once

#include <QAccessibleWidget>

class TPBNumEdit;

// What screen readers get of a numeric edit. Qt's own line edit interface
// reports its text's attribute runs as empty, and screen readers that cut the
// text by those runs (Orca) then speak it a character short; here the whole
// text is one run.
class TPBNumEditAccessible : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface
{
public:
    explicit TPBNumEditAccessible(TPBNumEdit* Edit);

    // For QAccessible::installFactory.
    static QAccessibleInterface* Create(const QString& ClassName, QObject* Object);

    void* interface_cast(QAccessible::InterfaceType Type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text Kind) const override;
    void setText(QAccessible::Text Kind, const QString& Text) override;

    // QAccessibleTextInterface
    void selection(int SelectionIndex, int* StartOffset, int* EndOffset) const override;
    int selectionCount() const override;
    void addSelection(int StartOffset, int EndOffset) override;
    void removeSelection(int SelectionIndex) override;
    void setSelection(int SelectionIndex, int StartOffset, int EndOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int Position) override;
    QString text(int StartOffset, int EndOffset) const override;
    int characterCount() const override;
    QRect characterRect(int Offset) const override;
    int offsetAtPoint(const QPoint& Point) const override;
    void scrollToSubstring(int StartIndex, int EndIndex) override;
    QString attributes(int Offset, int* StartOffset, int* EndOffset) const override;

    // QAccessibleEditableTextInterface: edits go through the edit's own
    // filter, as typed text does.
    void deleteText(int StartOffset, int EndOffset) override;
    void insertText(int Offset, const QString& Text) override;
    void replaceText(int StartOffset, int EndOffset, const QString& Text) override;

private:
    TPBNumEdit* Edit() const;
};
