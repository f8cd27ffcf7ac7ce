#include "platform/audio/audio_driver.h"

namespace AudioDriver {
// The page has no threads for SDL's silent driver; its own audio context, which stays
// suspended until the first gesture, is as silent.
const char* Silent() { return nullptr; }
}  // namespace AudioDriver
