#pragma once
// An audio catalogue: a scene object whose AudioObject lists the sounds the game can play.
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/scene/component.h"
#include "sound/audio_clip_type.h"

namespace Share {

struct AudioElement {
    std::string Name;  // the name of the source's scene object
    float Volume = 1.0f;
    std::string ID;  // the registry key, case-sensitive
    bool Loop = false;
    AudioClip Clip;
    // Qualified: the member shares its name with its type.
    Share::AudioClipType AudioClipType = Share::AudioClipType::Effect;

    template <class V>
    void Reflect(V& v) {
        v.Field("Name", Name);
        v.Field("Volume", Volume, Range{0, 1});
        v.Field("ID", ID);
        v.Field("Loop", Loop);
        v.Field("Clip", Clip);
        v.Field("AudioClipType", AudioClipType);
    }
};

class AudioObject : public Component {
public:
    std::vector<AudioElement> audioList;

    template <class V>
    void Reflect(V& v) {
        v.Field("audioList", audioList);
    }
    // --check-scene: entries that could never sound (no ID, no clip).
    void CheckNames(std::vector<std::string>& problems) const override;
    // Whether an entry of this catalogue has the ID.
    bool Has(const std::string& id) const;
};

}  // namespace Share
