#pragma once
// The reward excerpts: fifteen links with their play times, put into one random order per run
// and then taken in a cycle.
#include <array>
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
    std::string GetRandomURL() const;
    int GetRandomTime() const;
    void NextURL();
    int CurIndex() const { return _CurIndex; }

private:
    int _CurIndex = 0;
};
