#include "platform/device/user_files.h"

#include <emscripten.h>

namespace Device {
// The page mounts the browser's store (IndexedDB) at the settings folder and says how to write
// it back; a page without it keeps the settings for this visit only.
void FlushUserFiles() {
    EM_ASM({
        if (typeof Module.wobblebusPersist === 'function') Module.wobblebusPersist();
    });
}
}  // namespace Device
