#pragma once
// Which house pieces of each package carry a detail overlay. Fixed game data, filled once.
#include <array>
#include <optional>
#include <vector>

#include "platform/scene/component.h"

class ChangeObjectData : public Component {
public:
    static constexpr int kPackages = 5;
    static constexpr int kPieces = 5;

    // By package number; a slot stays empty until Init fills it.
    std::array<std::optional<std::vector<bool>>, kPackages> HaveChildDataList;

    template <class V>
    void Reflect(V&) {}

    // The fixed table itself, for checking the art: piece n of package k has an overlay.
    static bool FixedEntry(int package, int piece);

    void Init();
    // Entry dataNum of the current package's row; an error line and false outside the table.
    bool GetObjectData(int dataNum) const;
};
