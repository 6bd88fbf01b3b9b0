/*
 * Turns a player's image into a numbered picture file and makes such files playable as board
 * scenes. An import decodes the image, makes picture text, parses that text, saves it and
 * registers the scene, in that order, and returns at the first step that fails. The folder listing
 * ties the two halves together: it gives registerAll() the pictures to load and gives an import
 * its next number.
 */
#include "game/picture/MyPictures.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/ImageFile.h"
#include "game/scenes/BoardScene.h"
#include "game/picture/Picture.h"
#include "game/picture/PictureMaker.h"

namespace game {

namespace fs = std::filesystem;

namespace {

/// N of "Mine<N>.txt", or 0.
int numberOf(const std::string& file) {
    const std::string prefix = MyPictures::kPrefix, suffix = ".txt";
    // The `<=` demands at least one character between prefix and suffix, so "Mine.txt" gives 0. A
    // "Mine3.txt.part" left by an interrupted save fails the suffix test.
    if (file.size() <= prefix.size() + suffix.size() || file.compare(0, prefix.size(), prefix) != 0 ||
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const std::string digits = file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
    // A leading zero is refused because "Mine07.txt" and "Mine7.txt" would otherwise both claim
    // the scene "Mine7". At most six digits keep stoi() within the range of int.
    if (digits.empty() || digits.size() > 6 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::stoi(digits);
}

void registerPicture(const std::string& name, Picture picture) {
    auto shared = std::make_shared<Picture>(std::move(picture));
    // The closure holds the picture by shared pointer, so the picture lives as long as the
    // closure, and copies of the closure share one picture.
    engine::SceneManager::registerScene(name, [shared](engine::Scene& s) {
        return buildBoardScene(s, std::shared_ptr<const Picture>(shared));
    });
}

/// Writes `text` to a new file `path`; fails rather than replace one that exists.
bool writeNew(const fs::path& path, const std::string& text, std::string& why) {
    // The temporary file sits in the same folder because a hard link cannot cross file systems.
    const fs::path temp = path.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing brings buffered write errors out before the check; left to the destructor, they
        // would go unseen.
        out.flush();
        if (!out) return why = "cannot write " + temp.string(), false;
    }
    // Syncing comes before link(), so that the final name does not appear ahead of the data.
    if (int fd = ::open(temp.c_str(), O_RDONLY); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    // link() fails when the name is taken: an earlier picture is never replaced.
    if (::link(temp.c_str(), path.c_str()) != 0) {
        why = "cannot name it " + path.string();
        std::error_code ec;
        fs::remove(temp, ec);
        return false;
    }
    // Both names now refer to the same file, so removing the temporary one keeps the picture.
    std::error_code ec;
    fs::remove(temp, ec);
    return true;
}

} // namespace

fs::path MyPictures::folder() {
    engine::PrefStore& prefs = engine::Prefs::store();
    if (prefs.inMemory() || prefs.path().empty()) return {};
    return prefs.path().parent_path() / "pictures";
}

std::vector<MyPictures::Entry> MyPictures::all() {
    std::vector<Entry> out;
    const fs::path dir = folder();
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec)) return out;
    // The error_code forms end the loop when the folder cannot be read, instead of throwing.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const int n = numberOf(it->path().filename().string());
        if (n > 0 && it->is_regular_file(ec)) out.push_back({std::string(kPrefix) + std::to_string(n), n, it->path()});
    }
    // Directory order is unspecified; comparing numbers also puts Mine2 before Mine10, which
    // comparing names would not.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.number < b.number; });
    return out;
}

void MyPictures::registerAll() {
    for (const Entry& e : all()) {
        PictureResult loaded = Picture::load(e.path);
        if (!loaded) {
            engine::Log::error("picture " + loaded.error.text() + "; scene " + e.name + " is left out");
            continue;
        }
        registerPicture(e.name, std::move(*loaded.picture));
    }
}

MyPictures::Imported MyPictures::importFile(const fs::path& image, int longSide, int colours) {
    engine::ImageFile decoded;
    std::string error;
    if (!engine::ImageFile::load(image, decoded, error)) {
        Imported result;
        result.message = error;
        return result;
    }
    return importImage(decoded, image.stem().string(), longSide, colours);
}

MyPictures::Imported MyPictures::importImage(const engine::ImageFile& decoded, const std::string& title, int longSide,
                                             int colours, bool keepBackdrop) {
    Imported result;
    const fs::path dir = folder();
    if (dir.empty()) {
        result.message = "There is no data folder to keep pictures in.";
        return result;
    }
    PictureMaker::Result made = PictureMaker::make(decoded, longSide, colours, title, keepBackdrop);
    if (!made.ok) {
        result.message = made.error;
        return result;
    }
    // Checked by the game's own reader before it is kept, as every picture is.
    PictureResult parsed = Picture::parse(made.text, title);
    if (!parsed) {
        result.message = "The picture could not be made: " + parsed.error.text();
        return result;
    }
    std::error_code ec;
    // A failure here surfaces in writeNew(), which then cannot create its file.
    fs::create_directories(dir, ec);
    int next = 1;
    // One past the highest number present, so gaps are not filled: with Mine1 and Mine4 in the
    // folder, the next is 5.
    for (const Entry& e : all()) next = std::max(next, e.number + 1);
    std::string why;
    fs::path file;
    // Tries up to four numbers, since a name can be taken between the listing and the link. `next`
    // moves on only after a failure, so after the loop it is still the saved number.
    for (int attempt = 0;; ++attempt, ++next) {
        file = dir / (std::string(kPrefix) + std::to_string(next) + ".txt");
        if (writeNew(file, made.text, why)) break;
        if (attempt >= 3) {
            result.message = "The picture could not be saved: " + why + ".";
            return result;
        }
    }
    result.scene = std::string(kPrefix) + std::to_string(next);
    registerPicture(result.scene, std::move(*parsed.picture));
    result.ok = true;
    result.message = "Saved as " + result.scene + " (" + std::to_string(made.columns) + " \u00d7 " +
                     std::to_string(made.rows) + ", " + std::to_string(made.colours) + " colours).";
    engine::Log::info("Pictures: \"" + title + "\" becomes " + result.scene + ", saved as " + file.string());
    return result;
}

} // namespace game
