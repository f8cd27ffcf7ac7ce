#include "sound/audio_object.h"

#include <algorithm>

#include "platform/scene/game_object.h"

namespace Share {

void AudioObject::CheckNames(std::vector<std::string>& problems) const {
    const std::string where = gameObject().Path() + ": AudioObject.audioList[";
    for (std::size_t i = 0; i < audioList.size(); ++i) {
        const AudioElement& e = audioList[i];
        const std::string entry = where + std::to_string(i) + "]";
        if (e.ID.empty()) problems.push_back(entry + " has no ID");
        // A clip that is named but missing already fails the load; this is one left out.
        if (!e.Clip) problems.push_back(entry + " (\"" + e.ID + "\") has no clip");
    }
}

bool AudioObject::Has(const std::string& id) const {
    return std::any_of(audioList.begin(), audioList.end(), [&](const AudioElement& e) { return e.ID == id; });
}

}  // namespace Share
