/*
 * Tells whether a house piece of the game's current package has an overlay, from a constant table
 * of five packages by five pieces. Init copies that table into the component's lists, and
 * GetObjectData reads only those lists, so Init has to run before the first query. FixedEntry
 * reads the constant table directly and needs neither an instance nor Init.
 */
#include "games/shape/change_object_data.h"

#include <string>

#include "core/enums.h"
#include "core/game_manager.h"
#include "platform/base/log.h"

namespace {
// Rows by package number, pieces 0 to 4.
constexpr bool kOverlayTable[ChangeObjectData::kPackages][ChangeObjectData::kPieces] = {
    {true, true, false, true, true},     // tuvak
    {true, true, false, false, true},    // orvel
    {true, true, false, true, false},    // quindo
    {false, false, false, true, true},   // sabrel
    {false, false, false, false, true},  // fennik
};
}  // namespace

bool ChangeObjectData::FixedEntry(int package, int piece) {
    return package >= 0 && package < kPackages && piece >= 0 && piece < kPieces && kOverlayTable[package][piece];
}

void ChangeObjectData::Init() {
    if (HaveChildDataList[0]) return;  // filled once per component
    for (auto& slot : HaveChildDataList) slot.emplace();
    for (int k = 0; k < kPackages; ++k)
        for (int n = 0; n < kPieces; ++n) HaveChildDataList[static_cast<std::size_t>(k)]->push_back(kOverlayTable[k][n]);
}

bool ChangeObjectData::GetObjectData(int dataNum) const {
    const GameManager* gm = GameManager::Instance();
    if (!gm) return false;
    const PackageType package = gm->PackageType();
    if (!IsPackage(package)) {
        Log::Error("ChangeObjectData.GetObjectData: no house for package " + ValueName(package));
        return false;
    }
    const auto& list = HaveChildDataList[static_cast<std::size_t>(package)];
    if (!list) {
        Log::Error("ChangeObjectData.GetObjectData: the table is not filled yet");
        return false;
    }
    // The number is tested while still signed, since -1 cast to size_t would become a huge index.
    // With five entries, 0 to 4 pass and 5 is refused.
    if (dataNum < 0 || dataNum >= static_cast<int>(list->size())) {
        Log::Error("ChangeObjectData.GetObjectData: no piece " + std::to_string(dataNum));
        return false;
    }
    return (*list)[static_cast<std::size_t>(dataNum)];
}
