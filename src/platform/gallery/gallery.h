#pragma once
// The photo gallery: pictures saved as PNG files in an album folder of the user's pictures
// folder. A save never overwrites an earlier picture, and the album and file names may not
// leave the pictures folder.
#include <cstddef>
#include <filesystem>
#include <string_view>

class Texture2D;

namespace Gallery {
// Saves the texture as <pictures>/<album>/<file>; when that file exists, as "<stem> (1).png",
// "<stem> (2).png" and so on. Emits the trace event `save` {album, file, path, ok}. Returns
// the file written, or an empty path after one error line naming the path and the reason.
std::filesystem::path SaveImageToGallery(const Texture2D& texture, std::string_view album, std::string_view file);

// How many saves have failed since the program started: a run that lost a picture says so
// in its exit code.
std::size_t FailedSaves();

// XDG_PICTURES_DIR, then the XDG_PICTURES_DIR entry of user-dirs.dirs, else ~/Pictures; the
// folder set below while one is set. Empty when none can be found (no home folder).
std::filesystem::path PicturesFolder();
// A scripted run keeps its pictures beside its other output; an empty path goes back to the
// user's folder. The one setting of the gallery, set by the app; returns the previous one.
std::filesystem::path SetPicturesFolder(std::filesystem::path folder);

// Whether a name from outside is one plain folder or file name: not empty, not "." or "..",
// no separator and no control character.
bool SafeName(std::string_view name);
}  // namespace Gallery
