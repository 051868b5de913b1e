#pragma once

#include <QClipboard>
#include <QLineEdit>

#include <cstdint>

// A one-line edit for numbers. A key or a paste that would bring in anything but
// ASCII digits, a minus sign, an exponent letter or the locale's decimal
// separator is refused; a paste first loses surrounding white space and the
// locale's thousands separators. The edit tidies its text when editing ends:
// at once on Enter, and just after the event that took the focus away when
// it leaves. OnChange is raised on every change of the text, whatever made it.
class TPBNumEdit : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TPBNumEdit)
    // Lower-case setters: uic sets a form's property through set<Property>.
    Q_PROPERTY(double Value READ Value WRITE setValue)
    Q_PROPERTY(int Decimals READ Decimals WRITE setDecimals)

public:
    explicit TPBNumEdit(QWidget* Parent = nullptr);

    // Throws EConvertError when the text is not a number.
    double Value() const;
    void setValue(double NewValue);

    // The value truncated toward zero, clamped to the 32-bit range.
    // Throws EConvertError when the text is not a number.
    int32_t AsInteger() const;

    // -1: as many decimals as the value has.
    int Decimals() const { return FDecimals; }
    void setDecimals(int NewDecimals);

signals:
    void OnChange();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void Reformat();
    void Paste(QClipboard::Mode Mode);

    int FDecimals = -1;
    // The text as it stood after its last change: what an edit is judged against.
    QString FShownText;
};
