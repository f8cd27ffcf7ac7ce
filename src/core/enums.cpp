/*
 * Turns the shared enums into text and tells whether a number belongs to one of them. NamesAValue
 * rests on ValueName: a value without a case falls through to its decimal text, and no enumerator
 * is spelled as a number, so getting the number back means the value is unknown.
 */
#include "core/enums.h"

std::string ValueName(PackageType v) {
    switch (v) {
        case PackageType::tuvak: return "tuvak";
        case PackageType::orvel: return "orvel";
        case PackageType::quindo: return "quindo";
        case PackageType::sabrel: return "sabrel";
        case PackageType::fennik: return "fennik";
        // NONE is 6, not 5, so a PackageType of 5 matches no case and comes out as "5".
        case PackageType::NONE: return "NONE";
    }
    // With no default label, a compiler that checks switches can report an enumerator that has no
    // case.
    return std::to_string(static_cast<int>(v));
}

std::string ValueName(GameType v) {
    switch (v) {
        case GameType::JIGSAW_PUZZLE: return "JIGSAW_PUZZLE";
        case GameType::HIDDEN_CATCH: return "HIDDEN_CATCH";
        case GameType::MATCH_SHAPE: return "MATCH_SHAPE";
        case GameType::NONE: return "NONE";
    }
    return std::to_string(static_cast<int>(v));
}

std::string ValueName(BGName v) {
    switch (v) {
        case BGName::Copyright: return "Copyright";
        case BGName::Intro: return "Intro";
        case BGName::MainLobby: return "MainLobby";
        case BGName::DrawBG: return "DrawBG";
    }
    return std::to_string(static_cast<int>(v));
}

std::string ValueName(FXName v) {
    switch (v) {
        case FXName::RESULT: return "RESULT";
        case FXName::HIDDEN_CATCH_TOUCH: return "HIDDEN_CATCH_TOUCH";
        case FXName::PACKAGE_SELECT: return "PACKAGE_SELECT";
        case FXName::WATER_YELLOW: return "WATER_YELLOW";
        case FXName::WATER_RED: return "WATER_RED";
        case FXName::WATER_BLUE: return "WATER_BLUE";
        case FXName::WATER_GREEN: return "WATER_GREEN";
        case FXName::WATER_WHITE: return "WATER_WHITE";
    }
    return std::to_string(static_cast<int>(v));
}

// ValueName gives the number itself for a value it does not know.
bool NamesAValue(PackageType v) { return ValueName(v) != std::to_string(static_cast<int>(v)); }
// GameType 3 gives "NONE", which differs from "3", so it counts as named; 4 gives "4" and does
// not.
bool NamesAValue(GameType v) { return ValueName(v) != std::to_string(static_cast<int>(v)); }
bool NamesAValue(BGName v) { return ValueName(v) != std::to_string(static_cast<int>(v)); }
bool NamesAValue(FXName v) { return ValueName(v) != std::to_string(static_cast<int>(v)); }
