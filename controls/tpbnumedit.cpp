#include "tpbnumedit.h"

#include "numberlocale.h"
#include "tpbnumeditaccessible.h"

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QValidator>

namespace {

// Judges each edit by what it brings into the text, not by the whole text:
// QLineEdit undoes a refused edit only when the text before it was accepted,
// so a verdict on the whole text would let anything through after a text
// that holds a foreign character (set by code, or valid in another locale).
class TNumberCharValidator : public QValidator
{
public:
    TNumberCharValidator(QLineEdit* Edit, const QString& Before)
        : QValidator(Edit), FEdit(Edit), FBefore(Before)
    {}

    State validate(QString& Input, int& /*Pos*/) const override
    {
        // QLineEdit clears its undo history when code sets the text, and
        // such a text is taken as it is.
        if (!FEdit->isUndoAvailable())
            return Acceptable;

        const QStringView Before(FBefore);
        qsizetype Prefix = 0;
        const qsizetype Shorter = qMin(Before.size(), Input.size());
        while (Prefix < Shorter && Before.at(Prefix) == Input.at(Prefix))
            ++Prefix;
        qsizetype Suffix = 0;
        while (Suffix < Shorter - Prefix &&
               Before.at(Before.size() - 1 - Suffix) == Input.at(Input.size() - 1 - Suffix))
            ++Suffix;
        // The edit's locale, read each time, so a change of locale is followed.
        const QString Inserted = Input.mid(Prefix, Input.size() - Prefix - Suffix);
        return IsNumText(ToU16(Inserted), NumberLocaleOf(FEdit->locale())) ? Acceptable : Invalid;
    }

private:
    QLineEdit* FEdit;
    const QString& FBefore;
};

} // namespace

TPBNumEdit::TPBNumEdit(QWidget* Parent) : QLineEdit(Parent)
{
    static const bool AccessibleInstalled = [] {
        QAccessible::installFactory(&TPBNumEditAccessible::Create);
        return true;
    }();
    Q_UNUSED(AccessibleInstalled);
    setValidator(new TNumberCharValidator(this, FShownText));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& Text) { FShownText = Text; });
    connect(this, &QLineEdit::textChanged, this, &TPBNumEdit::OnChange);
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (hasFocus()) {
            Reformat(); // Enter
            return;
        }
        // The focus left, most often to a click on another control, which is
        // still in its press. The tidy, and whatever its change sets off,
        // waits until that event is handled, so the click is not cut in two.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!hasFocus())
                    Reformat();
            },
            Qt::QueuedConnection);
    });
}

double TPBNumEdit::Value() const
{
    return NumTextToFloat(ToU16(text()), NumberLocaleOf(locale()));
}

void TPBNumEdit::setValue(double NewValue)
{
    setText(FromU16(FloatToNumText(NewValue, FDecimals, NumberLocaleOf(locale()))));
}

int32_t TPBNumEdit::AsInteger() const
{
    return NumTextToInteger(ToU16(text()), NumberLocaleOf(locale()));
}

void TPBNumEdit::setDecimals(int NewDecimals)
{
    if (NewDecimals == FDecimals)
        return;
    FDecimals = NewDecimals;
    Reformat();
}

void TPBNumEdit::Reformat()
{
    const QString Tidy = FromU16(TidiedNumText(ToU16(text()), FDecimals, NumberLocaleOf(locale())));
    if (Tidy != text())
        setText(Tidy);
}

// Every way a text is pasted or dropped goes through PastedNumText first; the
// validator then judges what is left as it judges a typed key.

void TPBNumEdit::Paste(QClipboard::Mode Mode)
{
    if (isReadOnly())
        return;
    const QString Text = FromU16(
        PastedNumText(ToU16(QGuiApplication::clipboard()->text(Mode)), NumberLocaleOf(locale())));
    if (!Text.isEmpty())
        insert(Text);
}

void TPBNumEdit::keyPressEvent(QKeyEvent* Event)
{
    if (Event->matches(QKeySequence::Paste)) {
        Paste(QClipboard::Clipboard);
        Event->accept();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

void TPBNumEdit::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        Paste(QClipboard::Selection);
        Event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(Event);
}

void TPBNumEdit::contextMenuEvent(QContextMenuEvent* Event)
{
    QMenu* Menu = createStandardContextMenu();
    Menu->setAttribute(Qt::WA_DeleteOnClose);
    // The standard menu names its actions only by their texts, which end in
    // the action's shortcut.
    const QString PasteKeys =
        u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* Action : Menu->actions()) {
        if (Action->text().endsWith(PasteKeys)) {
            disconnect(Action, &QAction::triggered, nullptr, nullptr);
            connect(Action, &QAction::triggered, this, [this] { Paste(QClipboard::Clipboard); });
        }
    }
    Menu->popup(Event->globalPos());
}

void TPBNumEdit::dropEvent(QDropEvent* Event)
{
    if (!Event->mimeData()->hasText()) {
        QLineEdit::dropEvent(Event);
        return;
    }
    QMimeData Cleaned;
    Cleaned.setText(
        FromU16(PastedNumText(ToU16(Event->mimeData()->text()), NumberLocaleOf(locale()))));
    QDropEvent Drop(Event->position(), Event->possibleActions(), &Cleaned, Event->buttons(),
                    Event->modifiers(), Event->type());
    Drop.setDropAction(Event->dropAction());
    QLineEdit::dropEvent(&Drop);
    Event->setDropAction(Drop.dropAction());
    Event->setAccepted(Drop.isAccepted());
}
