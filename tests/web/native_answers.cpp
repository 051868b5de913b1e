// The native build's answers to what the web page asks its module, one JSON
// line an input: the tables of the score tests' castle counts, both 32-bit
// ends and other counts for every difficulty and box, and the castle count's
// rules for the rules' test cases and the fuzz corpus's texts, each in every
// case locale. tests/web/compare_module.mjs asks the module the same and
// compares. The answers are the desktop's: the edit's rules, the error box's
// message (with the full stop TExceptionHandler gives it), the grid's texts.
// Usage: native_answers FUZZ_CORPUS_DIR

#include "numtext.h"
#include "numtext_cases.h"
#include "score_table.h"
#include "utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string Json(std::u16string_view Text)
{
    std::string Out = "\"";
    for (const char16_t C : Text) {
        if (C == u'"' || C == u'\\') {
            Out += '\\';
            Out += static_cast<char>(C);
        } else if (C >= 0x20 && C < 0x7F) {
            Out += static_cast<char>(C);
        } else {
            char Escape[8];
            std::snprintf(Escape, sizeof Escape, "\\u%04x", static_cast<unsigned>(C));
            Out += Escape;
        }
    }
    return Out + '"';
}

// A UTF-8 text (the rules' messages) as a JSON string.
std::string JsonUtf8(std::string_view Text)
{
    std::string Out = "\"";
    for (const char C : Text) {
        if (C == '"' || C == '\\') {
            Out += '\\';
            Out += C;
        } else if (static_cast<unsigned char>(C) < 0x20) {
            char Escape[8];
            std::snprintf(Escape, sizeof Escape, "\\u%04x", static_cast<unsigned>(C));
            Out += Escape;
        } else {
            Out += C;
        }
    }
    return Out + '"';
}

std::string Json(bool Value)
{
    return Value ? "true" : "false";
}

// A JavaScript number: JSON has no NaN, infinities or -0, so these are
// written as the strings Number() reads them from.
std::string JsonNumber(double Value)
{
    if (std::isnan(Value))
        return "\"NaN\"";
    if (std::isinf(Value))
        return Value < 0 ? "\"-Infinity\"" : "\"Infinity\"";
    if (Value == 0 && std::signbit(Value))
        return "\"-0\"";
    char Text[32];
    std::snprintf(Text, sizeof Text, "%.17g", Value);
    return Text;
}

std::string Json(const TNumberLocale& Locale)
{
    return "{\"decimal\":" + Json(Locale.DecimalPoint) +
           ",\"group\":" + Json(Locale.GroupSeparator) + ",\"minus\":" + Json(Locale.MinusSign) +
           ",\"plus\":" + Json(Locale.PlusSign) + ",\"exponent\":" + Json(Locale.Exponential) +
           ",\"digits\":" + Json(Locale.Digits) +
           ",\"groupMinimum\":" + std::to_string(Locale.GroupMinimum) +
           ",\"leastGroupSize\":" + std::to_string(Locale.LeastGroupSize) +
           ",\"higherGroupSize\":" + std::to_string(Locale.HigherGroupSize) +
           ",\"cyrillic\":" + Json(Locale.CyrillicExponent) + "}";
}

void PrintTable(double CastleCount, double Difficulty, bool EnemiesDefeated, bool GrailDug)
{
    std::string Answer = "null";
    if (Difficulty >= 0 && Difficulty < DifficultyCount && Difficulty == std::trunc(Difficulty)) {
        const TScoreTable Table =
            ComputeScoreTable({TruncatedCount(CastleCount), static_cast<int32_t>(Difficulty),
                               EnemiesDefeated, GrailDug});
        Answer = "[";
        for (int Row = 1; Row <= ScoreRowCount; ++Row) {
            const auto Texts = ScoreRowTexts(Table[Row]);
            Answer += std::string(Row > 1 ? "," : "") + "[\"" + Texts[0] + "\",\"" + Texts[1] +
                      "\",\"" + Texts[2] + "\"]";
        }
        Answer += "]";
    }
    std::cout << "{\"table\":[" << JsonNumber(CastleCount) << "," << JsonNumber(Difficulty) << ","
              << Json(EnemiesDefeated) << "," << Json(GrailDug) << "],\"answer\":" << Answer
              << "}\n";
}

void PrintRules(std::u16string_view Text, const TNumberLocale& Locale)
{
    const std::u16string Pasted = PastedNumText(Text, Locale);
    std::string Read;
    const TNumTextValue Value = ReadNumText(Text, Locale);
    if (Value.Ok) {
        Read = "{\"ok\":true,\"count\":" + std::to_string(TruncatedCount(Value.Value)) +
               ",\"tidied\":" + Json(TidiedNumText(Text, -1, Locale)) + "}";
    } else {
        Read = "{\"ok\":false,\"message\":" + JsonUtf8(Value.Message + '.') + "}";
    }
    std::cout << "{\"text\":" << Json(Text) << ",\"locale\":" << Json(Locale)
              << ",\"accepts\":" << Json(IsNumText(Text, Locale))
              << ",\"pasted\":" << (IsNumText(Pasted, Locale) ? Json(Pasted) : "null")
              << ",\"read\":" << Read << "}\n";
}

// The corpus's texts: each file's bytes after the first (the fuzz target's
// choices), as UTF-8, an invalid byte as a replacement mark.
std::vector<std::u16string> CorpusTexts(const std::filesystem::path& Folder)
{
    std::vector<std::u16string> Texts;
    std::set<std::filesystem::path> Files(std::filesystem::directory_iterator(Folder), {});
    for (const std::filesystem::path& File : Files) {
        std::ifstream In(File, std::ios::binary);
        const std::string Bytes((std::istreambuf_iterator<char>(In)), {});
        Texts.push_back(
            FromUtf8(std::string_view(Bytes).substr(std::min<size_t>(1, Bytes.size()))));
    }
    return Texts;
}

} // namespace

int main(int Argc, char** Argv)
{
    if (Argc != 2) {
        std::cerr << "usage: native_answers FUZZ_CORPUS_DIR\n";
        return 2;
    }
    std::vector<std::u16string> Texts;
    for (const ReadCase& Case : ReadCases)
        Texts.push_back(Case.Text);
    for (const RejectCase& Case : RejectCases)
        Texts.push_back(Case.Text);
    for (const TextCase& Case : TidyCases)
        Texts.push_back(Case.Text);
    for (const TextCase& Case : PasteCases)
        Texts.push_back(Case.Text);
    for (const std::u16string& Text : CorpusTexts(Argv[1]))
        Texts.push_back(Text);
    // What the page itself may pass: no text at all, digits of other
    // locales, signs, separators and white space on their own.
    for (const char16_t* Text : {u"", u"+1", u" 1", u"\u22121", u"1\u202f000,5", u"\u00a0",
                                 u"\u06f1\u06f0", u"1\u2019000", u"-0", u"0.99999999999999994"})
        Texts.push_back(Text);

    std::set<int32_t> Counts = {Min32, Min32 + 1, -1000, -6, -5, -4,   -1,        0,
                                1,     6,         7,     10, 25, 1000, Max32 - 1, Max32};
    for (const std::u16string& Text : Texts) {
        for (const TNumberLocale* Locale : CaseLocales) {
            PrintRules(Text, *Locale);
            const TNumTextValue Value = ReadNumText(Text, *Locale);
            if (Value.Ok)
                Counts.insert(TruncatedCount(Value.Value));
        }
    }

    for (const int32_t Count : Counts)
        for (int Difficulty = 0; Difficulty < DifficultyCount; ++Difficulty)
            for (const bool Enemies : {false, true})
                for (const bool Grail : {false, true})
                    PrintTable(Count, Difficulty, Enemies, Grail);
    // Counts as JavaScript may pass them, and difficulties outside the box.
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    for (const double Count : {10.9, -3.7, -0.0, 2147483648.0, -2147483649.0, 1e300, Infinity,
                               -Infinity, std::numeric_limits<double>::quiet_NaN()})
        PrintTable(Count, 2, true, false);
    for (const double Difficulty : {-1.0, 5.0, 2.5, Infinity})
        PrintTable(10, Difficulty, true, true);
    return 0;
}
