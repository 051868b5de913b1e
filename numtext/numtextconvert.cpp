#include "econverterror.h"
#include "numtext.h"

// The desktop's reads, which report a text that is no number by throwing; a
// file of their own, so that the web module, which never throws, links none
// of it.

double NumTextToFloat(std::u16string_view Text, const TNumberLocale& Locale)
{
    TNumTextValue Read = ReadNumText(Text, Locale);
    if (!Read.Ok)
        throw EConvertError(Read.Message);
    return Read.Value;
}

int32_t NumTextToInteger(std::u16string_view Text, const TNumberLocale& Locale)
{
    return TruncatedCount(NumTextToFloat(Text, Locale));
}
