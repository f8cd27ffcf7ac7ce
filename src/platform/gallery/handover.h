#pragma once
// A picture written into the gallery's folder reaches the place the user keeps photos: on the
// desktop the folder is that place; in the browser the PNG is handed to the page (a download).
#include <filesystem>

namespace Gallery {
// False, after one error line, when the picture could not be handed over.
bool HandOver(const std::filesystem::path& written);
}  // namespace Gallery
