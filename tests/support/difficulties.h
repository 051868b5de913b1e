#pragma once

// The difficulty box's entries by name, as indexes into DifficultyFactors.
enum Difficulty
{
    Konnyu,
    Normal,
    Nehez,
    Halado,
    Lehetetlen
};
