#pragma once

#include "numtext.h"

#include <QLocale>
#include <QString>

#include <string>
#include <string_view>

// The Qt side of the numeric edit's rules (numtext/): a locale's number marks
// as plain data, and texts between QString and the rules' UTF-16.

// The marks stay valid until the next call for another locale.
const TNumberLocale& NumberLocaleOf(const QLocale& Locale);

inline std::u16string ToU16(const QString& Text)
{
    return Text.toStdU16String();
}

inline QString FromU16(std::u16string_view Text)
{
    return QString::fromUtf16(Text.data(), static_cast<qsizetype>(Text.size()));
}
