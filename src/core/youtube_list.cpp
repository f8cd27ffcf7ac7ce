/*
 * Supplies the excerpts one at a time. The constructor fills the link and time arrays, Init
 * replaces them from a settings file where it can and copies them into two shuffled lists, and the
 * getters read both lists at one shared position. A caller must therefore run Init first and read
 * link and time before NextURL moves the position on.
 */
#include "core/youtube_list.h"

#include "core/game_manager.h"
#include "core/youtube_settings.h"
#include "platform/base/log.h"
#include "platform/base/resource_files.h"
#include "platform/device/device.h"

namespace {
// Five consecutive excerpts of each of three clips: {clip link, start second, play seconds}.
struct Excerpt {
    const char* clip;
    int start;
    int seconds;
};
constexpr const char* kClip1 = "https://youtu.be/aqz-KE-bpKQ";
constexpr const char* kClip2 = "https://youtu.be/WhWc3b3KhnY";
constexpr const char* kClip3 = "https://youtu.be/mN0zPOpADL4";
// The first row plays from second 18 to 56, and the next starts at 57. A row left out would still
// compile but leave a null clip, which the constructor cannot turn into a string.
constexpr Excerpt kDefaults[YoutubeList::COUNT] = {
    {kClip1, 18, 38},  {kClip1, 57, 32},  {kClip1, 91, 41},  {kClip1, 134, 42}, {kClip1, 178, 36},
    {kClip2, 17, 33},  {kClip2, 52, 34},  {kClip2, 87, 30},  {kClip2, 117, 33}, {kClip2, 152, 31},
    {kClip3, 20, 32},  {kClip3, 53, 35},  {kClip3, 89, 37},  {kClip3, 129, 39}, {kClip3, 171, 45},
};
}  // namespace

YoutubeList::YoutubeList() {
    for (std::size_t i = 0; i < COUNT; ++i) {
        URL_List[i] = std::string(kDefaults[i].clip) + "?t=" + std::to_string(kDefaults[i].start);
        TIME_List[i] = kDefaults[i].seconds;
    }
}

// The arrays are written only after the whole file has parsed, so a false return leaves them as
// they were. logMissing marks the last file to try: its absence is an error, and the message names
// a different fallback.
bool YoutubeList::TrySettings(const std::filesystem::path& file, bool logMissing) {
    // With the error code, a failed lookup counts as a missing file instead of throwing.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        if (logMissing) Log::Error("YoutubeList: " + file.string() + ": missing; the built-in links are used");
        return false;
    }
    const auto text = Resources::ReadWhole(file);
    // This reason stands when no text was read; otherwise the parser replaces it.
    std::string why = "cannot be read";
    const auto settings = text ? ParseYoutubeSettings(*text, why) : std::nullopt;
    if (!settings) {
        // The user's file falls back on the shipped one, the shipped one on the built-in links.
        Log::Error("YoutubeList: " + file.string() + ": " + why + (logMissing ? "; the built-in links are used" : "; the shipped links are used"));
        return false;
    }
    for (std::size_t i = 0; i < COUNT; ++i) {
        URL_List[i] = settings->urls[i];
        TIME_List[i] = settings->seconds[i];
    }
    return true;
}

void YoutubeList::ReadSettings() {
    const std::filesystem::path user = Device::ConfigFolder();
    // An empty folder is skipped because joining it with the file name would give a path relative
    // to the working directory.
    if (!user.empty() && TrySettings(user / kYoutubeSettingsFile, false)) {
        Log::Info("YoutubeList: links from " + (user / kYoutubeSettingsFile).string());
        return;
    }
    TrySettings(Resources::Root() / "settings" / kYoutubeSettingsFile, true);
}

void YoutubeList::Init() {
    ReadSettings();
    _CurIndex = 0;
    ranURLList.clear();
    ranUTimeist.clear();
    GameManager* gm = GameManager::Instance();
    const int n = static_cast<int>(URL_List.size());
    std::vector<int> order;
    if (gm) {
        order = gm->GetRandomIndexList(n);
    } else {
        for (int i = 0; i < n; ++i) order.push_back(i);
    }
    // Link and time are copied by the same index, so they stay paired: if the order starts with 7,
    // position 0 holds link 7 and time 7.
    for (const int i : order) {
        ranURLList.push_back(URL_List[static_cast<std::size_t>(i)]);
        ranUTimeist.push_back(TIME_List[static_cast<std::size_t>(i)]);
    }
}

std::string YoutubeList::GetRandomURL() const {
    // Before Init the list is empty, so even position 0 is refused here.
    if (_CurIndex < 0 || _CurIndex >= static_cast<int>(ranURLList.size())) {
        Log::Error("YoutubeList: no excerpt " + std::to_string(_CurIndex) + " (Init not run?)");
        return {};
    }
    return ranURLList[static_cast<std::size_t>(_CurIndex)];
}

int YoutubeList::GetRandomTime() const {
    if (_CurIndex < 0 || _CurIndex >= static_cast<int>(ranUTimeist.size())) {
        Log::Error("YoutubeList: no excerpt " + std::to_string(_CurIndex) + " (Init not run?)");
        return 0;
    }
    return ranUTimeist[static_cast<std::size_t>(_CurIndex)];
}

void YoutubeList::NextURL() {
    ++_CurIndex;
    // After position 14 comes 0 again, in the same shuffled order.
    if (_CurIndex >= static_cast<int>(URL_List.size())) _CurIndex = 0;
}
