/*
 * Finds the user's pictures folder, claims an unused file name in an album there and has the
 * texture written under that name. SaveImageToGallery drives the steps: PicturesFolder gives the
 * root, SafeName checks both names, Numbered proposes candidates, then SavePNG and HandOver write
 * the picture and pass it on. Failures before the writing go through Fail, later ones are counted
 * at the end. The failure count and the folder override last as long as the process, so an
 * override must be set before the saves it should affect.
 */
#include "platform/gallery/gallery.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include "platform/base/log.h"
#include "platform/base/resource_files.h"
#include "platform/base/trace.h"
#include "platform/gallery/handover.h"
#include "platform/graphics/texture.h"

namespace {

std::size_t& Failures() {
    static std::size_t failures = 0;
    return failures;
}

std::filesystem::path& FolderOverride() {
    static std::filesystem::path folder;
    return folder;
}

std::filesystem::path Home() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    return home;
}

// The value of XDG_PICTURES_DIR in user-dirs.dirs: "$HOME/…" or an absolute path, in quotes.
std::filesystem::path FromUserDirs(const std::filesystem::path& home) {
    std::filesystem::path config;
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && *c && std::filesystem::path(c).is_absolute()) config = c;
    else if (!home.empty()) config = home / ".config";
    else return {};
    // The user's own file: read only when it is a regular one, so a FIFO there cannot block a save.
    std::string why;
    const auto text = Resources::ReadRegularFile(config / "user-dirs.dirs", why, 1 << 20);
    if (!text) return {};
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_PICTURES_DIR=";
        const std::size_t start = line.find_first_not_of(" \t");
        // The key must be the first text on the line, so commented-out entries are passed over.
        // The first match decides, even when its value turns out unusable.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        std::string unescaped;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // A backslash gives way to the character after it; one at the very end is kept as it
            // is.
            if (value[i] == '\\' && i + 1 < value.size()) ++i;
            unescaped += value[i];
        }
        if (unescaped.rfind("$HOME", 0) == 0) {
            if (home.empty()) return {};
            const std::string rest = unescaped.substr(5);
            if (rest.empty()) return home;
            // Refuses values such as "$HOMEPictures", where the variable's name does not end at a
            // slash.
            if (rest.front() != '/') return {};
            // The leading slash must go, since joining an absolute path would replace `home`
            // instead of extending it.
            return home / rest.substr(1);
        }
        if (std::filesystem::path(unescaped).is_absolute()) return unescaped;
        return {};
    }
    return {};
}

// For "shot.png", 0 gives "shot.png" and 2 gives "shot (2).png". Only the last extension is split
// off.
std::filesystem::path Numbered(const std::filesystem::path& folder, const std::string& file, int n) {
    if (n == 0) return folder / file;
    const std::filesystem::path name(file);
    return folder / (name.stem().string() + " (" + std::to_string(n) + ")" + name.extension().string());
}

// Counts, logs and traces one failed save, then returns the empty path that the caller hands
// straight back.
std::filesystem::path Fail(std::string_view album, std::string_view file, const std::filesystem::path& path,
                           const std::string& reason) {
    ++Failures();
    Log::Error("cannot save " + path.string() + ": " + reason);
    Trace::Emit(TraceEvent("save").Add("album", std::string(album)).Add("file", std::string(file)).Add("path", path.string()).Add("ok", false));
    return {};
}

}  // namespace

namespace Gallery {

// The cast matters where char is signed: bytes of UTF-8 letters would be negative, fall below 0x20
// and be refused as control characters.
bool SafeName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char ch : name)
        if (ch == '/' || ch == '\\' || static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return false;
    return true;
}

// The first source that yields a path wins. A relative XDG_PICTURES_DIR is ignored rather than
// resolved against the working directory.
std::filesystem::path PicturesFolder() {
    if (!FolderOverride().empty()) return FolderOverride();
    if (const char* x = std::getenv("XDG_PICTURES_DIR"); x && *x && std::filesystem::path(x).is_absolute()) return x;
    const std::filesystem::path home = Home();
    if (std::filesystem::path fromFile = FromUserDirs(home); !fromFile.empty()) return fromFile;
    if (home.empty()) return {};
    return home / "Pictures";
}

std::size_t FailedSaves() { return Failures(); }

std::filesystem::path SetPicturesFolder(std::filesystem::path folder) { return std::exchange(FolderOverride(), std::move(folder)); }

std::filesystem::path SaveImageToGallery(const Texture2D& texture, std::string_view album, std::string_view file) {
    const std::filesystem::path pictures = PicturesFolder();
    if (pictures.empty()) return Fail(album, file, std::string(album) + "/" + std::string(file), "no pictures folder (no home folder)");
    // Checked before any folder is created, so a refused name leaves nothing on disk.
    if (!SafeName(album) || !SafeName(file))
        return Fail(album, file, pictures / (std::string(album) + "/" + std::string(file)),
                    "the album and the file must each be one plain name");
    const std::filesystem::path folder = pictures / std::string(album);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Fail(album, file, folder / std::string(file), ec.message());

    // Claim a free name by creating the file exclusively, so that two saves in one second,
    // or another program, never lose a picture.
    std::filesystem::path path;
    for (int n = 0;; ++n) {
        path = Numbered(folder, std::string(file), n);
        // The "x" makes fopen fail with EEXIST when the file is there, so test and creation are
        // one step. The empty file then holds the name until SavePNG writes to the same path.
        if (std::FILE* claimed = std::fopen(path.c_str(), "wbx")) {
            std::fclose(claimed);
            break;
        }
        // Another number helps only against a taken name; a missing permission, for instance,
        // would fail each time.
        if (errno != EEXIST) return Fail(album, file, path, std::strerror(errno));
        // Bounds the search at 10000 names, the plain one and (1) to (9999).
        if (n == 9999) return Fail(album, file, path, "too many pictures of that name");
    }
    // SavePNG writes its own error line and removes what it left.
    const bool ok = texture.SavePNG(path) && HandOver(path);
    Trace::Emit(TraceEvent("save").Add("album", std::string(album)).Add("file", std::string(file)).Add("path", path.string()).Add("ok", ok));
    if (!ok) {
        // Counted here rather than through Fail, which would add a second error line and a second
        // trace event.
        ++Failures();
        // Gives the claimed name back, and drops a picture that was written but not handed over.
        // With `ec` a file already gone raises no exception.
        std::filesystem::remove(path, ec);
        return {};
    }
    return path;
}

}  // namespace Gallery
