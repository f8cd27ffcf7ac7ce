// The parent's settings file, the reward clip settings and the clip links in them.
#include <string>

#include "app/settings.h"
#include "core/youtube_settings.h"
#include "fuzz_support.h"
#include "platform/video/video_link.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (fuzz::Quiet(), true);
    (void)ready;
    const auto text = fuzz::Text(data, size);
    SettingsFile(fuzz::Write("settings.json", text)).Load();
    std::string why;
    ParseYoutubeSettings(std::string(text), why);
    ParseVideoLink(text, why);
    return 0;
}
