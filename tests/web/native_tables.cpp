// The native build's tables, for the page's tests to compare the page with:
// reads lines "CASTLES DIFFICULTY ENEMIES GRAIL" (the boxes 0 or 1) and
// writes each table as one line of JSON, [[score, first day, last day], ...].
#include "score_table.h"

#include <cstdint>
#include <iostream>
#include <string>

namespace {

std::string JsonString(const std::string& Text)
{
    // The cells hold digits and "-" only; quotes and backslashes are escaped
    // all the same, so that a change there cannot break the line.
    std::string Json = "\"";
    for (const char Char : Text) {
        if (Char == '"' || Char == '\\')
            Json += '\\';
        Json += Char;
    }
    return Json + '"';
}

} // namespace

int main()
{
    int32_t Castles = 0;
    int Difficulty = 0;
    int Enemies = 0;
    int Grail = 0;
    while (std::cin >> Castles >> Difficulty >> Enemies >> Grail) {
        const TScoreTable Table =
            ComputeScoreTable({Castles, Difficulty, Enemies != 0, Grail != 0});
        std::string Line = "[";
        for (int Row = 1; Row <= ScoreRowCount; ++Row) {
            const auto Texts = ScoreRowTexts(Table[Row]);
            Line += Row > 1 ? ",[" : "[";
            for (int Col = 0; Col < ScoreColumnCount; ++Col)
                Line += (Col > 0 ? "," : "") + JsonString(Texts[Col]);
            Line += ']';
        }
        std::cout << Line << "]\n";
    }
    return std::cin.eof() ? 0 : 1;
}
