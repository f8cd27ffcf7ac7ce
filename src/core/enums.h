#pragma once
// The shared vocabulary. Value names are used letter for letter in asset, animation and sound
// names, so ValueName() returns them exactly.
#include <cstdint>
#include <string>

enum class PackageType : std::int32_t { tuvak = 0, orvel = 1, quindo = 2, sabrel = 3, fennik = 4, NONE = 6 };
enum class GameType : std::int32_t { JIGSAW_PUZZLE = 0, HIDDEN_CATCH = 1, MATCH_SHAPE = 2, NONE = 3 };
enum class BGName : std::int32_t { Copyright = 0, Intro = 1, MainLobby = 2, DrawBG = 3 };
enum class FXName : std::int32_t {
    RESULT = 0,
    HIDDEN_CATCH_TOUCH = 1,
    PACKAGE_SELECT = 2,
    WATER_YELLOW = 3,
    WATER_RED = 4,
    WATER_BLUE = 5,
    WATER_GREEN = 6,
    WATER_WHITE = 7
};

std::string ValueName(PackageType v);
std::string ValueName(GameType v);
std::string ValueName(BGName v);
std::string ValueName(FXName v);

// Whether a number read from the scene names one of the values (the scene loader asks).
bool NamesAValue(PackageType v);
bool NamesAValue(GameType v);
bool NamesAValue(BGName v);
bool NamesAValue(FXName v);

// The five packages as array indices 0..4; NONE and anything else is not one.
inline bool IsPackage(PackageType p) {
    const auto v = static_cast<std::int32_t>(p);
    return v >= 0 && v <= 4;
}
