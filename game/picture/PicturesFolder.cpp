/*
 * Finds a folder for a kept picture, turns a title into a file name and writes the bytes there as
 * a new file. The folder search goes from the most specific setting to the most general and takes
 * the first candidate that is an existing folder, with the game's data folder as the last resort.
 * Writing goes through a temporary file in the target folder, so a name appears there only once
 * its content is complete. Nothing is kept between calls; write failures come back as an empty
 * path with the error text filled in.
 */
#include "game/picture/PicturesFolder.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <fstream>
#include <system_error>
#include <unistd.h>

#include "engine/platform/Prefs.h"

namespace game {

namespace fs = std::filesystem;

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// An empty path counts as no folder, so an unset variable simply falls through to the next
// candidate; the error code keeps unreadable paths from throwing.
bool isFolder(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

/// XDG_PICTURES_DIR from user-dirs.dirs: `XDG_PICTURES_DIR="$HOME/Pictures"`.
fs::path fromUserDirs(const std::string& home) {
    std::string config = env("XDG_CONFIG_HOME");
    if (config.empty()) {
        if (home.empty()) return {};
        config = home + "/.config";
    }
    std::ifstream in(fs::path(config) / "user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        // The key must open the line, so commented-out entries are skipped. The first match
        // decides: a malformed value returns empty instead of reading on.
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() < 2 || v.front() != '"' || v.back() != '"') return {};
        v = v.substr(1, v.size() - 2);
        // Swaps the five characters of $HOME for the real folder: with a home of /home/u,
        // "$HOME/Pictures" becomes /home/u/Pictures.
        if (v.rfind("$HOME", 0) == 0) {
            if (home.empty()) return {};
            v = home + v.substr(5);
        }
        if (v.empty() || v.front() != '/') return {};
        // A pictures folder that is the home itself means "not set".
        if (fs::path(v).lexically_normal() == fs::path(home).lexically_normal()) return {};
        return v;
    }
    return {};
}

} // namespace

fs::path PicturesFolder::dataFolder() {
    if (std::string dir = env("GEM_MOSAIC_DATA_DIR"); !dir.empty()) return dir;
    return engine::Prefs::defaultPath().parent_path();
}

fs::path PicturesFolder::choose() {
    const std::string home = env("HOME");
    if (fs::path p = env("XDG_PICTURES_DIR"); isFolder(p)) return p;
    if (fs::path p = fromUserDirs(home); isFolder(p)) return p;
    if (!home.empty())
        if (fs::path p = fs::path(home) / "Pictures"; isFolder(p)) return p;
    fs::path data = dataFolder();
    std::error_code ec;
    // A failure here is not reported: the path is returned anyway, and writeNew then fails to
    // create its file and gives the reason.
    fs::create_directories(data, ec);
    return data;
}

std::string PicturesFolder::baseName(const std::string& title) {
    std::string safe;
    for (char c : title) {
        const auto u = static_cast<unsigned char>(c);
        // Works byte by byte; the bytes of multi-byte UTF-8 letters are 0x80 or above and pass
        // unchanged. "Cat: 1/2" becomes "Cat- 1-2". A title of just dots and spaces is stripped to
        // nothing below and becomes "Picture".
        safe += (u < 0x20 || c == '/' || c == '\\' || c == ':' || c == 0x7F) ? '-' : c;
    }
    while (!safe.empty() && (safe.front() == '.' || safe.front() == ' ')) safe.erase(0, 1);
    if (safe.empty()) safe = "Picture";
    return "Gem Mosaic - " + safe;
}

fs::path PicturesFolder::writeNew(const fs::path& folder, const std::string& base,
                                  const std::vector<std::uint8_t>& bytes, std::string& error,
                                  engine::StorageProblem* problem) {
    auto fail = [&](const std::string& what, int code) {
        error = what + ": " + std::strerror(code);
        if (problem) *problem = engine::StorageProblem::fromErrno(code, error);
        return fs::path();
    };
    if (bytes.empty()) {
        error = "no picture to write";
        if (problem) *problem = {engine::StorageProblem::Kind::Unusable, error};
        return {};
    }
    // Written whole under a hidden name in the same folder and synced, then linked under its
    // own name, which never replaces a file: a kill leaves no half picture under that name.
    // Hidden files a kill left behind go once they are old enough to be nobody's work.
    const std::string hidden = "." + base + ".png.";
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Matches just this base name's own temporaries: the hidden prefix plus the six characters
        // mkostemp fills in. The age limit spares a file another running copy may still be
        // writing.
        if (name.size() != hidden.size() + 6 || name.rfind(hidden, 0) != 0) continue;
        std::error_code timeEc;
        const auto age = fs::file_time_type::clock::now() - fs::last_write_time(it->path(), timeEc);
        if (!timeEc && age > std::chrono::minutes(1)) fs::remove(it->path(), timeEc);
    }
    // mkostemp replaces the six X's in this string, so from then on it holds the real name that
    // unlink, link and rename need.
    std::string temp = (folder / (hidden + "XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail("cannot create a file in " + folder.string(), errno);
    auto dropTemp = [&] { ::unlink(temp.c_str()); };
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        // A write may take fewer bytes than offered, so the loop goes on from `done`. Zero bytes
        // written sets no errno and is reported as a full disk.
        if (w <= 0) {
            const int code = w < 0 ? errno : ENOSPC;
            ::close(fd);
            dropTemp();
            return fail("cannot write " + temp, code);
        }
        done += static_cast<size_t>(w);
    }
    ::fchmod(fd, 0644);
    // Delayed write errors can first show up here, so both results are checked before the file
    // gets its visible name.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int code = errno;
        dropTemp();
        return fail("cannot write " + temp, code);
    }
    // Tries "base.png", then "base (2).png" up to "base (9999).png". The link itself tells whether
    // a name is taken, so no other program can slip a file in between a check and the creation.
    for (int n = 1; n < 10000; ++n) {
        fs::path path = folder / (n == 1 ? base + ".png" : base + " (" + std::to_string(n) + ").png");
        if (::link(temp.c_str(), path.c_str()) == 0) {
            dropTemp();
            // Syncing the folder makes the new name itself last through a power cut; if the folder
            // cannot be opened, the picture still counts as saved.
            if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
                ::fsync(dir);
                ::close(dir);
            }
            return path;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: a rename that never replaces.
        if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK || errno == ENOSYS) {
#ifdef __EMSCRIPTEN__
            // A page's files have one writer, the page itself: looking first is enough.
            if (std::error_code seen; fs::exists(path, seen)) continue;
            if (::rename(temp.c_str(), path.c_str()) == 0) return path;
#else
            // The flag makes the check and the move one step. Success uses up the temporary name,
            // so there is nothing left to drop.
            if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return path;
            if (errno == EEXIST) continue;
#endif
        }
        const int code = errno;
        dropTemp();
        return fail("cannot create " + path.string(), code);
    }
    dropTemp();
    error = "too many pictures named " + base + " in " + folder.string();
    if (problem) *problem = {engine::StorageProblem::Kind::Unusable, error};
    return {};
}

} // namespace game
