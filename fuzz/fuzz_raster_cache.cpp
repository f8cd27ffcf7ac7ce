// Rasters kept on disk for the next start (the cache folder is the user's to write in).
#include <cstdint>
#include <string_view>

#include "platform/graphics/raster_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The key the entry claims, so that the pixels past the header are read too.
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8 && 8 + i < size; ++i) key |= std::uint64_t{data[8 + i]} << (8 * i);
    RasterCache::Decode(bytes, key);
    return 0;
}
