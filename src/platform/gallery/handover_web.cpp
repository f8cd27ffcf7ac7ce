#include "platform/gallery/handover.h"

#include <emscripten.h>

#include <string>

#include "platform/base/log.h"
#include "platform/base/resource_files.h"

namespace Gallery {
// The page copies the PNG out of the game's memory and offers it as a file of the same name
// (the share sheet or a download); its path is for the page's line when a share fails later.
bool HandOver(const std::filesystem::path& written) {
    std::string why;
    const std::optional<std::string> png = Resources::ReadRegularFile(written, why);
    if (!png) {
        Log::Error("cannot hand the picture to the browser: " + why);
        return false;
    }
    const std::string name = written.filename().string();
    const int ok = EM_ASM_INT(
        {
            try {
                if (typeof Module.wobblebusSavePicture !== 'function') return 0;
                return Module.wobblebusSavePicture(UTF8ToString($0), HEAPU8.subarray($1, $1 + $2), UTF8ToString($3)) ? 1 : 0;
            } catch (e) {
                console.error('picture: ' + e);
                return 0;
            }
        },
        name.c_str(), png->data(), static_cast<int>(png->size()), written.c_str());
    if (ok == 0) Log::Error("the browser did not take the picture " + name);
    return ok != 0;
}
}  // namespace Gallery
