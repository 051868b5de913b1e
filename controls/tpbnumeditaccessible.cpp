/*
 * Presents a numeric edit to assistive tools as editable text. Create is the factory that pairs an
 * edit with this interface, and interface_cast then hands out the text and editing sides of the
 * same object. No text is kept here: queries read the live edit, and the changes to its text all
 * end in replaceText, which works through the edit's selection.
 */
#include "tpbnumeditaccessible.h"

#include "tpbnumedit.h"

#include <QFontMetrics>

TPBNumEditAccessible::TPBNumEditAccessible(TPBNumEdit* Edit)
    : QAccessibleWidget(Edit, QAccessible::EditableText)
{}

QAccessibleInterface* TPBNumEditAccessible::Create(const QString& ClassName, QObject* Object)
{
    // A null result leaves the object to other factories, so both the class name and the object's
    // real type must match.
    if (ClassName == QLatin1StringView(TPBNumEdit::staticMetaObject.className()))
        if (auto* Edit = qobject_cast<TPBNumEdit*>(Object))
            return new TPBNumEditAccessible(Edit);
    return nullptr;
}

TPBNumEdit* TPBNumEditAccessible::Edit() const
{
    return static_cast<TPBNumEdit*>(widget());
}

void* TPBNumEditAccessible::interface_cast(QAccessible::InterfaceType Type)
{
    // The casts matter: each base sits at its own address inside the object, and the caller gets
    // only a void pointer to use as that base.
    if (Type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (Type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(Type);
}

QAccessible::State TPBNumEditAccessible::state() const
{
    QAccessible::State State = QAccessibleWidget::state();
    State.editable = !Edit()->isReadOnly();
    State.readOnly = Edit()->isReadOnly();
    State.selectableText = true;
    return State;
}

QString TPBNumEditAccessible::text(QAccessible::Text Kind) const
{
    if (Kind == QAccessible::Value)
        return Edit()->text();
    return QAccessibleWidget::text(Kind);
}

void TPBNumEditAccessible::setText(QAccessible::Text Kind, const QString& Text)
{
    // Replacing the full range, rather than setting the text on the edit directly, keeps this on
    // the same path as the other edits.
    if (Kind == QAccessible::Value)
        replaceText(0, characterCount(), Text);
    else
        QAccessibleWidget::setText(Kind, Text);
}

void TPBNumEditAccessible::selection(int SelectionIndex, int* StartOffset, int* EndOffset) const
{
    *StartOffset = *EndOffset = 0;
    // The offsets are already 0 here, so an unknown index or no selection reports an empty range.
    if (SelectionIndex != 0 || !Edit()->hasSelectedText())
        return;
    *StartOffset = Edit()->selectionStart();
    *EndOffset = Edit()->selectionEnd();
}

int TPBNumEditAccessible::selectionCount() const
{
    return Edit()->hasSelectedText() ? 1 : 0;
}

void TPBNumEditAccessible::addSelection(int StartOffset, int EndOffset)
{
    // A line edit holds one selection, so adding one replaces the one before.
    setSelection(0, StartOffset, EndOffset);
}

void TPBNumEditAccessible::removeSelection(int SelectionIndex)
{
    if (SelectionIndex == 0)
        Edit()->deselect();
}

void TPBNumEditAccessible::setSelection(int SelectionIndex, int StartOffset, int EndOffset)
{
    if (SelectionIndex == 0)
        Edit()->setSelection(StartOffset, EndOffset - StartOffset);
}

int TPBNumEditAccessible::cursorPosition() const
{
    return Edit()->cursorPosition();
}

void TPBNumEditAccessible::setCursorPosition(int Position)
{
    Edit()->setCursorPosition(Position);
}

QString TPBNumEditAccessible::text(int StartOffset, int EndOffset) const
{
    if (StartOffset > EndOffset)
        return {};
    // The end offset is exclusive: 1 to 3 of "1234" gives "23".
    return Edit()->text().mid(StartOffset, EndOffset - StartOffset);
}

int TPBNumEditAccessible::characterCount() const
{
    return static_cast<int>(Edit()->text().size());
}

QRect TPBNumEditAccessible::characterRect(int Offset) const
{
    const QString Text = Edit()->text();
    // The position after the last character has no rectangle, so an empty text always gives an
    // empty one.
    if (Offset < 0 || Offset >= Text.size())
        return {};
    // Where the edit puts the cursor before and after the character.
    const QFontMetrics Metrics = Edit()->fontMetrics();
    const int Width = Metrics.horizontalAdvance(Text);
    const QRect Contents = Edit()->contentsRect();
    constexpr int LineEditMargin = 2;
    // Right-aligned text is placed back from the right edge: with that edge at 199, a margin of 2
    // and a width of 40, it starts at 157.
    const int Left = (Edit()->alignment() & Qt::AlignRight)
                         ? Contents.right() - LineEditMargin - Width
                         : Contents.left() + LineEditMargin;
    const int X = Left + Metrics.horizontalAdvance(Text.left(Offset));
    const QRect Local(X, Contents.center().y() - Metrics.height() / 2,
                      Metrics.horizontalAdvance(Text.at(Offset)), Metrics.height());
    // Accessibility clients expect screen coordinates, so only the corner is mapped; the size
    // stays as it is.
    return QRect(Edit()->mapToGlobal(Local.topLeft()), Local.size());
}

int TPBNumEditAccessible::offsetAtPoint(const QPoint& Point) const
{
    return Edit()->cursorPositionAt(Edit()->mapFromGlobal(Point));
}

void TPBNumEditAccessible::scrollToSubstring(int StartIndex, int /*EndIndex*/)
{
    // A line edit scrolls to keep its cursor in view, so moving the cursor is what brings the
    // start of the range into sight.
    Edit()->setCursorPosition(StartIndex);
}

QString TPBNumEditAccessible::attributes(int /*Offset*/, int* StartOffset, int* EndOffset) const
{
    // One run of default attributes over the whole text.
    *StartOffset = 0;
    *EndOffset = characterCount();
    return {};
}

void TPBNumEditAccessible::deleteText(int StartOffset, int EndOffset)
{
    replaceText(StartOffset, EndOffset, {});
}

void TPBNumEditAccessible::insertText(int Offset, const QString& Text)
{
    replaceText(Offset, Offset, Text);
}

void TPBNumEditAccessible::replaceText(int StartOffset, int EndOffset, const QString& Text)
{
    // del and insert both act on the selection, so it must be set first. For an insertion the
    // range is empty, and this only moves the cursor to the offset.
    Edit()->setSelection(StartOffset, EndOffset - StartOffset);
    if (Text.isEmpty())
        Edit()->del();
    else
        Edit()->insert(Text);
}
