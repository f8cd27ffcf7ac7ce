#pragma once
// The fill pictures of every package, indexed by picture number (the thumbnail's index).
#include <string>
#include <vector>

#include "core/enums.h"
#include "games/fill/stage_data.h"
#include "platform/scene/component.h"

class FillData : public Component {
public:
    std::vector<StageData> Tuvaklist;
    std::vector<StageData> Orvellist;
    std::vector<StageData> Quindolist;
    std::vector<StageData> Sabrellist;
    std::vector<StageData> Fenniklist;

    template <class V>
    void Reflect(V& v) {
        v.Field("Tuvaklist", Tuvaklist);
        v.Field("Orvellist", Orvellist);
        v.Field("Quindolist", Quindolist);
        v.Field("Sabrellist", Sabrellist);
        v.Field("Fenniklist", Fenniklist);
    }

    // Picture stageNum of the game manager's current package; null, with an error line, for no
    // package or a number outside its list.
    const StageData* GetStageData(int stageNum) const;
    // The list of a package; null for anything but the five.
    const std::vector<StageData>* ListOf(PackageType package) const;

    // The rules a picture must keep for the game to be playable with `pens` pens; one line per
    // broken rule, each starting with `where`.
    static void CheckStage(const StageData& stage, int pens, const std::string& where, std::vector<std::string>& problems);
};
