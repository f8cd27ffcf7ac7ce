#include "platform/base/resource_files.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/base/log.h"

namespace {
struct RootState {
    std::filesystem::path path = "assets";
    std::uint64_t generation = 0;
};

RootState& TheRoot() {
    static RootState root;
    return root;
}
}  // namespace

namespace Resources {

void SetRoot(std::filesystem::path assetsDir) {
    RootState& r = TheRoot();
    r.path = std::move(assetsDir);
    ++r.generation;
}

const std::filesystem::path& Root() { return TheRoot().path; }

std::uint64_t RootGeneration() { return TheRoot().generation; }

std::optional<std::string> ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool SafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (path.substr(start, slash - start) == "..") return false;
        start = slash + 1;
    }
    return true;
}

std::optional<std::string> LoadText(std::string_view path) {
    if (!SafeResourcePath(path)) {
        Log::Error("unsafe resource path \"" + std::string(path) + "\"");
        return std::nullopt;
    }
    for (const char* ext : {".json", ".txt"})
        if (auto text = ReadWhole(Root() / (std::string(path) + ext))) return text;
    return std::nullopt;
}

}  // namespace Resources
