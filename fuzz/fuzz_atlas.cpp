// Atlas indexes (atlas/NAME/index.json), with the sprites they name.
#include <string>

#include "fuzz_support.h"
#include "platform/graphics/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (fuzz::Quiet(), true);
    (void)ready;
    fuzz::Write("atlas/Fuzz/index.json", fuzz::Text(data, size));
    fuzz::Write("atlas/Fuzz/a.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)");
    Resources::SetRoot(fuzz::Folder());  // a new root forgets the atlas read before
    std::string error;
    Resources::LoadAtlas("Fuzz", error);
    return 0;
}
