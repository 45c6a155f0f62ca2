// Level files: a text grid a designer edits, one character a cell, with a few
// header lines. The legend is in the README ("Level files"). A malformed file is
// refused with its name, line, column and what is wrong.
#pragma once

#include <string>
#include <vector>

namespace content {

enum class Cell : char {
    Void = ' ',
    Floor = '.',
    Wall = '#',
    FragmentWall = '%',
    Door = 'D',
    Water = '~',
    Hole = 'O',
    NavPoint = '*',
    Player = 'P',
    Enemy = 'e',
    FatEnemy = 'E',
    Box = 'b',
    EmptyBox = 'x',
    GoldBox = 'g',
    NukeBarrel = 'n',
    TntBarrel = 't',
    Heart = 'h',
    ConfettiBox = 'c',
    Exit = 'X',
    Boss = 'B',
    Defender = 'S',
    PvPBot = 'V',
};

struct LevelDef {
    std::string name;
    bool isBossLevel = false;
    bool isShowInterstitial = true;
    bool isShowRequestStoreReview = false;
    float monsterSpeed = 6.f;
    int width = 0;
    int height = 0;
    // Row 0 is the far end of the level (largest z), the last row the near end.
    std::vector<std::string> rows;
    int playerRow = -1, playerCol = -1;

    Cell At(int row, int col) const {
        if (row < 0 || row >= height || col < 0 || col >= width) return Cell::Void;
        return static_cast<Cell>(rows[row][col]);
    }
    int Count(Cell c) const;
    // Opponents of every kind: the level is won when they are all dead.
    int CountOpponents() const;
};

// The size of one cell in scene units.
inline constexpr float kCellSize = 2.f;
inline constexpr int kMaxGridSide = 80;

bool ParseLevel(const std::string& text, const std::string& fileName, LevelDef& out, std::string& error);
bool LoadLevelFile(const std::string& path, LevelDef& out, std::string& error);
// assets/levels/<name>.txt
std::string LevelPath(const std::string& levelName);
// True for cells a walker stands on (floor under it).
bool IsWalkable(Cell c);
// True for the cells of opponents (enemies, the boss, defenders, PvP bots).
bool IsOpponent(Cell c);

}  // namespace content
