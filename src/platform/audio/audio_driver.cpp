#include "platform/audio/audio_driver.h"

namespace AudioDriver {
const char* Silent() { return "dummy"; }  // SDL's silent driver, which a thread of its own drains
}  // namespace AudioDriver
