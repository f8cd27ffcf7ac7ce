/*
 * Finds the data of a picture from the current package and a number, and checks such data against
 * what the game needs. GetStageData asks the game manager for the package, picks the list through
 * ListOf and tests the number against it. The returned pointers lead into this component's own
 * vectors, so they hold only until those vectors change. CheckStage uses no component state and
 * appends its findings to the caller's list.
 */
#include "games/fill/fill_data.h"

#include <algorithm>

#include "core/game_manager.h"
#include "platform/base/log.h"
#include "platform/scene/game_object.h"

const std::vector<StageData>* FillData::ListOf(PackageType package) const {
    switch (package) {
        case PackageType::tuvak: return &Tuvaklist;
        case PackageType::orvel: return &Orvellist;
        case PackageType::quindo: return &Quindolist;
        case PackageType::sabrel: return &Sabrellist;
        case PackageType::fennik: return &Fenniklist;
        case PackageType::NONE: break;
    }
    return nullptr;
}

const StageData* FillData::GetStageData(int stageNum) const {
    const GameManager* gm = GameManager::Instance();
    const PackageType package = gm ? gm->PackageType() : PackageType::NONE;
    const std::vector<StageData>* list = ListOf(package);
    // A missing game manager ends here too, since it leaves the package at NONE.
    if (!list) {
        Log::Error("FillData.GetStageData: no pictures for package " + ValueName(package));
        return nullptr;
    }
    // Tested while still signed: cast to size_t, -1 would become a huge index. A list of 4 accepts
    // 0 to 3.
    if (stageNum < 0 || stageNum >= static_cast<int>(list->size())) {
        Log::Error("FillData.GetStageData: " + ValueName(package) + " has no picture " + std::to_string(stageNum));
        return nullptr;
    }
    return &(*list)[static_cast<std::size_t>(stageNum)];
}

void FillData::CheckStage(const StageData& stage, int pens, const std::string& where, std::vector<std::string>& problems) {
    if (stage.ChangeCount < 1 || stage.ChangeCount > stage.AllCount)
        problems.push_back(where + ": ChangeCount " + std::to_string(stage.ChangeCount) + " must be 1 to AllCount (" +
                           std::to_string(stage.AllCount) + ")");
    if (static_cast<int>(stage.PartsColorData.size()) < stage.ChangeCount)
        problems.push_back(where + ": PartsColorData has " + std::to_string(stage.PartsColorData.size()) +
                           " entries, fewer than ChangeCount (" + std::to_string(stage.ChangeCount) + ")");
    // Only entries that exist and will be coloured are checked: ChangeCount 4 with 3 entries
    // checks 3, with 6 entries checks 4, and a negative ChangeCount checks none.
    const int parts = std::min(static_cast<int>(stage.PartsColorData.size()), std::max(stage.ChangeCount, 0));
    for (int k = 0; k < parts; ++k) {
        const PartsData& p = stage.PartsColorData[static_cast<std::size_t>(k)];
        const std::string part = where + ".PartsColorData[" + std::to_string(k) + "]";
        if (static_cast<int>(p.AnswerColors.size()) < pens)
            problems.push_back(part + ": " + std::to_string(p.AnswerColors.size()) + " offered colours for " +
                               std::to_string(pens) + " pens");
        if (std::find(p.AnswerColors.begin(), p.AnswerColors.end(), p.CorrectColor) == p.AnswerColors.end())
            problems.push_back(part + ": the right colour is not among the offered colours");
    }
}
