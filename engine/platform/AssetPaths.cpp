#include "engine/platform/AssetPaths.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

fs::path findRoot() {
    if (const char* env = std::getenv("GEM_MOSAIC_ASSETS"); env && *env) return fs::path(env);
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Installed: <prefix>/bin/<program> with its data in <prefix>/share/<program>.
        fs::path installed = exe.parent_path().parent_path() / "share" / exe.filename();
        if (fs::is_directory(installed, ec)) return installed;
        for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            fs::path candidate = dir / "assets";
            if (fs::is_directory(candidate, ec)) return candidate;
            if (dir == dir.root_path()) break;
        }
    }
#ifdef GM_SOURCE_DIR
    return fs::path(GM_SOURCE_DIR) / "assets";
#else
    return fs::path("assets");
#endif
}

} // namespace

const fs::path& AssetPaths::root() {
    static const fs::path dir = findRoot();
    return dir;
}

fs::path AssetPaths::resolve(std::string_view relative) {
    fs::path rel(relative);
    if (relative.empty() || rel.is_absolute()) return {};
    for (const auto& part : rel)
        if (part == "..") return {};
    return root() / rel;
}

} // namespace engine
