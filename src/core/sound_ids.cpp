/*
 * Builds a new list on each call, the fixed names first, then the names joined from package and
 * colour parts.
 */
#include "core/sound_ids.h"

#include "core/enums.h"

std::vector<std::string> GameSoundIds() {
    std::vector<std::string> ids = {"MainBGM",      "SelectBGM", "Game1BGM",       "Game2BGM",         "Game3BGM",
                                    "Result1",      "Result2",   "Result3",        "Button",           "Change_Out",
                                    "Change_Drag",  "Change_MakeHouse",            "Change_Water",     "Change_ShadowMove",
                                    "Draw_Drawing", "Draw_Camera", "Draw_Pen",     "Egg_Shake",        "Egg_Open",
                                    "Correct",      "Wrong",     "Fill_Result"};
    // Package values 0..4 are turned into names by ValueName, so these IDs follow the enum's own
    // names.
    for (int p = 0; p < 5; ++p) ids.push_back(ValueName(static_cast<PackageType>(p)) + "_Select");
    // The shape game's colour names, by colour number 0..4.
    for (const std::string colour : {"yellow", "red", "blue", "green", "white"})
        for (const char* suffix : {"", "_Tutorial", "_smile"}) ids.push_back(colour + suffix);
    // 22 fixed names, 5 package names and 15 colour names (5 colours with 3 suffixes each) make
    // 42.
    return ids;
}
