#pragma once
// The reward excerpts: fifteen links with their play times, put into one random order per run
// and then taken in a cycle. Init reads them from the settings file (youtube_settings.h): the
// user's copy in Device::ConfigFolder() if it is usable, else the one shipped in the assets'
// settings folder, else the defaults built in.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/scene/component.h"

class YoutubeList : public Component {
public:
    static constexpr std::size_t COUNT = 15;

    std::array<std::string, COUNT> URL_List;
    std::array<int, COUNT> TIME_List{};
    std::vector<std::string> ranURLList;
    std::vector<int> ranUTimeist;

    YoutubeList();

    template <class V>
    void Reflect(V& v) {
        v.Field("URL_List", URL_List);
        v.Field("TIME_List", TIME_List);
    }

    void Init();
    // Only the links from the settings, as Init reads them first.
    void ReadSettings();
    std::string GetRandomURL() const;
    int GetRandomTime() const;
    void NextURL();
    int CurIndex() const { return _CurIndex; }

private:
    bool TrySettings(const std::filesystem::path& file, bool logMissing);

    int _CurIndex = 0;
};
