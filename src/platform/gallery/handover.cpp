#include "platform/gallery/handover.h"

namespace Gallery {
bool HandOver(const std::filesystem::path& /*written*/) { return true; }  // the folder is the gallery
}  // namespace Gallery
