#pragma once

#include <QLineEdit>

#include <cstdint>

// A one-line edit for numbers. It takes only the characters of a number in the
// widget's locale and tidies its text when editing ends. OnChange is raised on
// every change of the text, whatever made it.
class TPBNumEdit : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TPBNumEdit)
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

private:
    void Reformat();

    int FDecimals = -1;
};
