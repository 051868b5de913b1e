#include "tpbnumedit.h"

#include "econverterror.h"
#include "numtext.h"

#include <QValidator>

#include <cmath>

namespace {

// Past this size a double has no fraction left to show, and a plain-digit
// rendering of it would be longer than any text a user typed.
constexpr double LargestTidiedValue = 1e15;

// Refuses any text with a character that cannot be part of a number, so a key
// or a paste that brings one is dropped whole.
class TNumberCharValidator : public QValidator
{
public:
    explicit TNumberCharValidator(QLineEdit* Edit) : QValidator(Edit), FEdit(Edit) {}

    State validate(QString& Input, int& /*Pos*/) const override
    {
        // The edit's locale, read each time, so a change of locale is followed.
        const QString DecimalPoint = FEdit->locale().decimalPoint();
        for (qsizetype I = 0; I < Input.size(); ++I) {
            const QChar C = Input.at(I);
            const bool IsNumberChar = (C >= u'0' && C <= u'9') || C == u'-' || C == u'e' ||
                                      C == u'E' ||
                                      QStringView(Input).mid(I).startsWith(DecimalPoint);
            if (!IsNumberChar)
                return Invalid;
        }
        return Acceptable;
    }

private:
    QLineEdit* FEdit;
};

} // namespace

TPBNumEdit::TPBNumEdit(QWidget* Parent) : QLineEdit(Parent)
{
    setValidator(new TNumberCharValidator(this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, &TPBNumEdit::OnChange);
    connect(this, &QLineEdit::editingFinished, this, &TPBNumEdit::Reformat);
}

double TPBNumEdit::Value() const
{
    return NumTextToFloat(text(), locale());
}

void TPBNumEdit::setValue(double NewValue)
{
    setText(FloatToNumText(NewValue, FDecimals, locale()));
}

int32_t TPBNumEdit::AsInteger() const
{
    return NumTextToInteger(text(), locale());
}

void TPBNumEdit::setDecimals(int NewDecimals)
{
    FDecimals = NewDecimals;
    Reformat();
}

void TPBNumEdit::Reformat()
{
    double Current = 0;
    try {
        Current = Value();
    } catch (const EConvertError&) {
        return; // the text stays as typed until it is a number
    }
    if (!std::isfinite(Current) || std::abs(Current) >= LargestTidiedValue)
        return;
    const QString Tidy = FloatToNumText(Current, FDecimals, locale());
    if (Tidy != text())
        setText(Tidy);
}
