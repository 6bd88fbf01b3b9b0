/*
 * Finds the folder that holds the game's data, turns relative names into paths inside it, and
 * reads files whole with a size cap. The root is searched for once and kept in a function static;
 * the generated folder is worked out from it and kept the same way. Both resolve() and list()
 * refuse unsafe relative paths, then look in the generated folder before the root. Neither throws
 * for a missing file or folder: the caller learns of it from checkRoot(), or from the status
 * readFile() returns.
 */
#include "engine/platform/AssetPaths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Read by findRoot() while it searches, so setting it after the first root() call changes nothing.
bool& installedSearchOnly() {
    static bool only = false;
    return only;
}

// The first match wins. An environment value is taken as it stands, without a look at the disk,
// and an empty one counts as unset.
fs::path findRoot() {
    if (const char* env = std::getenv("GEM_MOSAIC_ASSETS"); env && *env) return fs::path(env);
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Installed: <prefix>/bin/<program> (or games/) with its data in <prefix>/share/<program>.
        fs::path installed = exe.parent_path().parent_path() / "share" / exe.filename();
        // With the installed search only, this path is returned even when it is no folder, so that
        // checkRoot() can name the place where the data was expected.
        if (fs::is_directory(installed, ec) || installedSearchOnly()) return installed;
        for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            fs::path candidate = dir / "assets";
            if (fs::is_directory(candidate, ec)) return candidate;
            // The parent of "/" is "/" itself, so without this break the climb would never end.
            if (dir == dir.root_path()) break;
        }
    }
    if (installedSearchOnly()) return {}; // the program's own place is unknown: no data
#ifdef GM_SOURCE_DIR
    return fs::path(GM_SOURCE_DIR) / "assets";
#else
    return fs::path("assets");
#endif
}

/// What kind of thing a non-regular file is, for messages.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode)) return "is a FIFO, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    return "is not a regular file";
}

/// Closes a descriptor when it goes out of scope.
struct Descriptor {
    // Negative means nothing is open, so a failed open() leaves nothing to close.
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

void AssetPaths::installedOnly() { installedSearchOnly() = true; }

const fs::path& AssetPaths::root() {
    static const fs::path dir = findRoot();
    return dir;
}

namespace {

/// The build's generated assets, for a program that reads the source tree's assets; else empty.
const fs::path& generatedRoot() {
    // Asking for root() here also fixes the root for the rest of the process.
    static const fs::path dir = [] {
#if defined(GM_SOURCE_DIR) && defined(GM_GENERATED_ASSETS_DIR)
        std::error_code ec;
        // Compares the folders themselves, not their spelling, so a root reached through a link or
        // a relative path still matches. An error counts as no match.
        if (fs::equivalent(AssetPaths::root(), fs::path(GM_SOURCE_DIR) / "assets", ec))
            return fs::path(GM_GENERATED_ASSETS_DIR);
#endif
        return fs::path();
    }();
    return dir;
}

// Works on the text alone, part by part: "a/../b" is refused even though it stays inside, while
// "a/..b" passes because only a whole ".." part counts.
bool safeRelative(std::string_view relative) {
    fs::path rel(relative);
    if (relative.empty() || rel.is_absolute()) return false;
    return std::none_of(rel.begin(), rel.end(), [](const fs::path& part) { return part == ".."; });
}

} // namespace

fs::path AssetPaths::resolve(std::string_view relative) {
    if (!safeRelative(relative)) return {};
    std::error_code ec;
    // A generated file hides one of the same name under the root. The root's path below is
    // returned unchecked, so it may name a file that does not exist.
    if (const fs::path& gen = generatedRoot(); !gen.empty() && fs::exists(gen / relative, ec)) return gen / relative;
    return root() / relative;
}

std::vector<std::string> AssetPaths::list(std::string_view relative) {
    std::vector<std::string> names;
    if (!safeRelative(relative)) return names;
    for (const fs::path& base : {generatedRoot(), root()}) {
        if (base.empty()) continue;
        std::error_code ec;
        // A folder that cannot be opened ends only its own pass, so a name present under just one
        // of the two bases is still listed.
        for (fs::directory_iterator it(base / relative, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    }
    // unique() drops only equal neighbours, so the sort must come first; a file found in both
    // folders is then listed once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool AssetPaths::checkRoot(std::string& error) {
    const fs::path& dir = root();
    std::error_code ec;
    // An empty variable counts as unset, just as in findRoot(), so the hint matches where the root
    // came from.
    const char* how = std::getenv("GEM_MOSAIC_ASSETS") && *std::getenv("GEM_MOSAIC_ASSETS")
                          ? " (from GEM_MOSAIC_ASSETS)"
                          : " (set GEM_MOSAIC_ASSETS to the folder that holds them)";
    if (!fs::is_directory(dir, ec)) {
        error = "the game's assets folder " + dir.string() + " is missing" + how;
        return false;
    }
    std::string missing;
    // Gathers all the absent folders before failing, giving for example "lacks Image, pictures" in
    // one message.
    for (const char* part : {"Image", "i18n", "pictures"}) {
        if (fs::is_directory(dir / part, ec)) continue;
        missing += (missing.empty() ? "" : ", ") + std::string(part);
    }
    if (!missing.empty()) {
        error = "the game's assets folder " + dir.string() + " lacks " + missing + how;
        return false;
    }
    return true;
}

AssetPaths::FileStatus AssetPaths::readFile(const fs::path& file, std::string& out, std::string& error,
                                            std::uintmax_t maxBytes) {
    out.clear();
    // The common way out on failure: `out` is emptied, so a caller never sees part of a file.
    auto failed = [&](FileStatus status, const std::string& why) {
        error = why;
        out.clear();
        return status;
    };
    // Looked at before opening, so a FIFO or device is never opened at all.
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        // ENOTDIR means that a parent in the path is a plain file, so nothing can exist below it.
        if (errno == ENOENT || errno == ENOTDIR) return failed(FileStatus::Missing, "not found");
        return failed(FileStatus::Unreadable, std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) return failed(FileStatus::NotAFile, kindOf(info.st_mode));

    // Non-blocking and checked again once open: the name may have changed hands meanwhile.
    Descriptor in;
    // O_NOCTTY keeps a terminal opened by this name from becoming the process's controlling one.
    in.fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (in.fd < 0) {
        if (errno == ENOENT) return failed(FileStatus::Missing, "not found");
        return failed(FileStatus::Unreadable, std::strerror(errno));
    }
    if (::fstat(in.fd, &info) != 0) return failed(FileStatus::Unreadable, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return failed(FileStatus::NotAFile, kindOf(info.st_mode));
    // Checked before the buffer is sized, so an oversized file costs no memory.
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return failed(FileStatus::TooLarge, "is larger than " + std::to_string(maxBytes) + " bytes");

    // Sizing or growing the string can throw when memory runs out; that becomes Unreadable.
    try {
        out.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        char extra = 0;
        while (true) {
            // One byte past the size stated: a file that grew is read to its end, within the cap.
            char* at = done < out.size() ? out.data() + done : &extra;
            // For a 5-byte file the first read asks for 5, the next asks for 1 and gets 0, which
            // ends the loop. Had it grown to 7, two more bytes would arrive one at a time through
            // `extra`.
            size_t want = done < out.size() ? out.size() - done : 1;
            ssize_t n = ::read(in.fd, at, want);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return failed(FileStatus::Unreadable, std::strerror(errno));
            if (n == 0) break;
            if (at == &extra) {
                // `out` is already full to the cap and another byte exists, so the file is too
                // large.
                if (out.size() >= maxBytes)
                    return failed(FileStatus::TooLarge, "is larger than " + std::to_string(maxBytes) + " bytes");
                out.push_back(extra);
            }
            done += static_cast<size_t>(n);
        }
        // A file that shrank after fstat() leaves unread zero bytes at the end; they are cut off
        // here.
        out.resize(done);
    } catch (const std::exception& e) {
        return failed(FileStatus::Unreadable, e.what());
    }
    error.clear();
    return FileStatus::Ok;
}

} // namespace engine
