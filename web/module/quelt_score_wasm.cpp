// The calculation and the castle count's rules as the web page's module
// exports them (web/quelt-score.mjs calls these). Plain C functions over
// numbers and UTF-16 buffers: nothing here can throw, and no answer is left
// to JavaScript to work out.

#include "numtext.h"
#include "score_table.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The number marks that follow the text in a request buffer, in this order,
// then four numbers: the group minimum, the two group sizes and the Cyrillic
// exponent flag.
enum TMarkIndex
{
    DecimalMark,
    GroupMark,
    MinusMark,
    PlusMark,
    ExponentMark,
    DigitsMark,
    MarkCount
};

// One request: the text and the locale's marks, the lengths in UTF-16 units.
struct TRequest
{
    std::u16string_view Text;
    TNumberLocale Locale;
};

TRequest ReadRequest(const char16_t* Units, const uint32_t* Lengths)
{
    TRequest Request;
    const char16_t* Next = Units;
    const auto Take = [&Next](uint32_t Length) {
        const std::u16string_view Part(Next, Length);
        Next += Length;
        return Part;
    };
    Request.Text = Take(Lengths[0]);
    std::u16string* const Marks[MarkCount] = {
        &Request.Locale.DecimalPoint, &Request.Locale.GroupSeparator, &Request.Locale.MinusSign,
        &Request.Locale.PlusSign,     &Request.Locale.Exponential,    &Request.Locale.Digits};
    for (int Mark = 0; Mark < MarkCount; ++Mark)
        *Marks[Mark] = Take(Lengths[1 + Mark]);
    const uint32_t* const Numbers = Lengths + 1 + MarkCount;
    Request.Locale.GroupMinimum = Numbers[0] == 2 ? 2 : 1;
    // A group of 1 to 9 digits: anything else is no locale's.
    const auto GroupSize = [](uint32_t Size) { return Size >= 1 && Size <= 9 ? int(Size) : 3; };
    Request.Locale.LeastGroupSize = GroupSize(Numbers[1]);
    Request.Locale.HigherGroupSize = GroupSize(Numbers[2]);
    Request.Locale.CyrillicExponent = Numbers[3] != 0;
    return Request;
}

// The last answer, kept until the next call: JavaScript copies it out.
std::u16string Answer;
std::string AnswerUtf8;
int32_t AnswerCount = 0;
// The table's cell texts, three a row separated by tabs, a row a line.
char TableText[ScoreRowCount * (ScoreColumnCount * 24)];

} // namespace

extern "C" {

// A buffer of Units UTF-16 units for a request, or null when memory is out.
char16_t* quelt_alloc(uint32_t Units)
{
    if (Units >= SIZE_MAX / sizeof(char16_t))
        return nullptr;
    return static_cast<char16_t*>(std::malloc((size_t{Units} + 1) * sizeof(char16_t)));
}

void quelt_free(char16_t* Buffer)
{
    std::free(Buffer);
}

// The table's cell texts for the four inputs; null for a difficulty outside
// 0 to 4. The count is taken as a read count is: truncated, clamped to 32 bits.
const char* quelt_table(double CastleCount, int32_t Difficulty, int32_t EnemiesDefeated,
                        int32_t GrailDug)
{
    if (Difficulty < 0 || Difficulty >= DifficultyCount)
        return nullptr;
    const TScoreTable Table = ComputeScoreTable(
        {TruncatedCount(CastleCount), Difficulty, EnemiesDefeated != 0, GrailDug != 0});
    char* Out = TableText;
    for (int Row = 1; Row <= ScoreRowCount; ++Row) {
        const auto Texts = ScoreRowTexts(Table[Row]);
        for (int Column = 0; Column < ScoreColumnCount; ++Column) {
            for (const char C : Texts[static_cast<size_t>(Column)])
                *Out++ = C;
            *Out++ = Column + 1 < ScoreColumnCount ? '\t' : '\n';
        }
    }
    *Out = '\0';
    return TableText;
}

int32_t quelt_accepts(const char16_t* Units, const uint32_t* Lengths)
{
    const TRequest Request = ReadRequest(Units, Lengths);
    return IsNumText(Request.Text, Request.Locale) ? 1 : 0;
}

// The pasted text as the edit would insert it (see quelt_answer), or -1 when
// the edit refuses the paste whole.
int32_t quelt_pasted(const char16_t* Units, const uint32_t* Lengths)
{
    const TRequest Request = ReadRequest(Units, Lengths);
    Answer = PastedNumText(Request.Text, Request.Locale);
    return IsNumText(Answer, Request.Locale) ? 0 : -1;
}

// 1 when the text is a number, its count and the tidied text as the answer;
// 0 when it is none, the message as the UTF-8 answer.
int32_t quelt_read_count(const char16_t* Units, const uint32_t* Lengths)
{
    const TRequest Request = ReadRequest(Units, Lengths);
    const TNumTextValue Read = ReadNumText(Request.Text, Request.Locale);
    if (!Read.Ok) {
        // As the desktop's error box shows it: a sentence with its full stop.
        AnswerUtf8 = Read.Message + '.';
        return 0;
    }
    AnswerCount = TruncatedCount(Read.Value);
    Answer = TidiedNumText(Request.Text, -1, Request.Locale);
    return 1;
}

int32_t quelt_answer_count()
{
    return AnswerCount;
}

const char16_t* quelt_answer()
{
    return Answer.data();
}

uint32_t quelt_answer_length()
{
    return static_cast<uint32_t>(Answer.size());
}

const char* quelt_answer_utf8()
{
    return AnswerUtf8.c_str();
}

} // extern "C"
