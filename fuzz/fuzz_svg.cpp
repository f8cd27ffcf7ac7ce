// SVG art through the rasteriser, at a small size so the fuzzer runs fast.
#include <SDL.h>

#include <string>

#include "fuzz_support.h"
#include "platform/graphics/raster.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // SDL keeps its error text in a buffer made on first use and kept for the thread's life:
    // made here, before any input, it is not taken for a leak of one.
    static const bool ready = (SDL_SetError("ready"), true);
    (void)ready;
    std::string error;
    Raster::Decode(fuzz::Text(data, size), 48, 48, "fuzz.svg", error);
    return 0;
}
