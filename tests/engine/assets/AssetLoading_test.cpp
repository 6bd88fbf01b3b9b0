// Asset files as a broken install or a curious player may leave them: a directory, FIFO or
// device where a file belongs, pictures that are not PNG or are far too large. Every loader
// answers with a warning and the default it gives for a missing file; nothing throws or waits.
//
// The whole program runs on an assets folder of its own, set before anything looks for one.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/platform/AssetPaths.h"
#include "engine/platform/Localization.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/text/Font.h"
#include "engine/ui/Sprite.h"
#include "game/picture/PictureLibrary.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path& assetsDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("gm-assets-" + std::to_string(::getpid()));
        for (const char* sub : {"Image", "i18n", "pictures"}) fs::create_directories(d / sub);
        ::setenv("GEM_MOSAIC_ASSETS", d.c_str(), 1);
        return d;
    }();
    return dir;
}
// Before main: the assets folder is looked up once per process.
[[maybe_unused]] const bool kAssetsReady = !assetsDir().empty();

struct AssetsCleanup {
    ~AssetsCleanup() {
        std::error_code ec;
        fs::remove_all(assetsDir(), ec);
    }
} cleanup;

void writeBytes(const fs::path& file, const std::string& bytes) {
    fs::remove_all(file);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

enum class Thing { Directory, Fifo, Device };

const char* nameOf(Thing t) { return t == Thing::Directory ? "directory" : t == Thing::Fifo ? "FIFO" : "device"; }

/// Puts a directory, a FIFO (no writer: opening it to read would wait forever) or a device at `file`.
void makeThing(const fs::path& file, Thing thing) {
    std::error_code ec;
    fs::remove_all(file, ec);
    switch (thing) {
        case Thing::Directory: fs::create_directories(file / "inside"); break;
        case Thing::Fifo: ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0) << std::strerror(errno); break;
        case Thing::Device: fs::create_symlink("/dev/null", file); break;
    }
}

/// Runs `check` in a child that may take at most 20 seconds; returns what it returned (0 = all
/// well), 98 when an exception escaped, 99 when it hung or crashed.
int inChild(const std::function<int()>& check) {
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        ::alarm(20);
        int rc = 98;
        try {
            rc = check();
        } catch (...) {
        }
        std::fflush(stderr);
        _exit(rc);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

const Thing kThings[] = {Thing::Directory, Thing::Fifo, Thing::Device};

TEST(AssetLoading, ASpriteThatIsNotAFileIsMissingWithAWarning) {
    for (Thing thing : kThings) {
        SCOPED_TRACE(nameOf(thing));
        makeThing(assetsDir() / "Image" / "odd.png", thing);
        EXPECT_EQ(inChild([] {
                      LogCapture log;
                      Sprite::clearCache();
                      if (Sprite::load("Image/odd") != nullptr) return 1;
                      return log.count(LogLevel::Warning, "odd") == 1 ? 0 : 2;
                  }),
                  0);
    }
}

TEST(AssetLoading, ATextTableThatIsNotAFileIsMissingWithAWarning) {
    writeBytes(assetsDir() / "i18n" / "zh-CN.json", R"({"home.play": "开始游戏"})");
    for (Thing thing : kThings) {
        SCOPED_TRACE(nameOf(thing));
        makeThing(assetsDir() / "i18n" / "en.json", thing);
        EXPECT_EQ(inChild([] {
                      Prefs::install(std::make_unique<PrefStore>(""));
                      HeadlessRunner run;
                      LogCapture log;
                      Localization::setLanguage("zh-CN", false);
                      if (Localization::text("home.play") != "开始游戏") return 1; // the other table still works
                      if (Localization::text("home.quit") != "home.quit") return 2; // the key, as when missing
                      return log.count(LogLevel::Warning, "en.json") == 1 ? 0 : 3;
                  }),
                  0);
    }
}

TEST(AssetLoading, AFontThatIsNotAFileIsInvalidWithAnError) {
    for (Thing thing : kThings) {
        SCOPED_TRACE(nameOf(thing));
        const fs::path file = assetsDir() / "font.ttf";
        makeThing(file, thing);
        EXPECT_EQ(inChild([&file] {
                      LogCapture log;
                      FontPtr font = Font::loadFile(file.string());
                      if (!font || font->valid()) return 1;
                      GlyphBitmap glyph;
                      if (font->rasterize(U'A', 16, false, glyph)) return 2;
                      return log.count(LogLevel::Error, file.string()) == 1 ? 0 : 3;
                  }),
                  0);
    }
}

TEST(AssetLoading, APictureThatIsNotAFileIsAnErrorResult) {
    for (Thing thing : kThings) {
        SCOPED_TRACE(nameOf(thing));
        makeThing(assetsDir() / "pictures" / "level1.txt", thing);
        EXPECT_EQ(inChild([] {
                      game::PictureResult result = game::PictureLibrary::load("level1");
                      return !result.picture && !result.error.message.empty() ? 0 : 1;
                  }),
                  0);
    }
}

// A PNG of width × height grey pixels, with stored (uncompressed) deflate blocks; with
// `headerOnly`, only its signature and header chunk.
std::string pngOf(int width, int height, bool headerOnly = false) {
    auto crc32 = [](const std::string& bytes) {
        uint32_t c = 0xffffffffu;
        for (unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return c ^ 0xffffffffu;
    };
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be32(static_cast<uint32_t>(data.size())) + type + data + be32(crc32(type + data));
    };
    std::string ihdr = be32(static_cast<uint32_t>(width)) + be32(static_cast<uint32_t>(height)) +
                       std::string("\x08\x00\x00\x00\x00", 5); // 8-bit grey
    std::string head = std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr);
    if (headerOnly) return head;
    std::string raw;
    for (int y = 0; y < height; ++y) raw += '\0' + std::string(static_cast<size_t>(width), '\x80');
    std::string z = "\x78\x01";
    size_t at = 0;
    do {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        z += static_cast<char>(at + n >= raw.size() ? 1 : 0); // the last block says so
        z += static_cast<char>(n & 0xff);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xff);
        z += static_cast<char>((~n >> 8) & 0xff);
        z += raw.substr(at, n);
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (unsigned char ch : raw) {
        a = (a + ch) % 65521;
        b = (b + a) % 65521;
    }
    z += be32((b << 16) | a);
    return head + chunk("IDAT", z) + chunk("IEND", "");
}

// 2 × 2 uncompressed true-colour TGA: a picture, but not a PNG.
std::string tga() {
    std::string header(18, '\0');
    header[2] = 2;
    header[12] = 2;
    header[14] = 2;
    header[16] = 32;
    return header + std::string(16, '\x7f');
}

struct PictureCase {
    const char* name;
    std::string bytes;
    bool accepted;
    const char* warning; ///< a part of the warning for a refused file
};

TEST(AssetLoading, SpritesArePngOfAtMost4096PixelsASide) {
    const PictureCase cases[] = {
        {"edge", pngOf(4096, 1), true, ""},        {"tall_edge", pngOf(1, 4096), true, ""},
        {"wide", pngOf(4097, 1), false, "4097x1"}, {"tall", pngOf(1, 4097), false, "1x4097"},
        {"targa", tga(), false, "not a PNG"},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(assetsDir() / "Image" / (std::string(c.name) + ".png"), c.bytes);
        LogCapture log;
        Sprite::clearCache();
        SpritePtr sprite = Sprite::load(std::string("Image/") + c.name);
        EXPECT_EQ(sprite != nullptr, c.accepted);
        if (c.accepted) {
            ASSERT_TRUE(sprite);
            EXPECT_EQ(sprite->size().x * sprite->size().y, 4096.0f);
            EXPECT_EQ(log.count(LogLevel::Warning), 0);
        } else {
            EXPECT_EQ(log.count(LogLevel::Warning, c.warning), 1);
        }
    }
}

TEST(AssetLoading, AHugePictureIsRefusedBeforeItIsDecoded) {
    // 16384 × 16384 would decode to 1 GiB of pixels; only its header is given, so a loader that
    // decodes before checking the size reports missing data instead of the size.
    std::string header = pngOf(16384, 16384, true);
    LogCapture log;
    std::string error;
    EXPECT_EQ(Sprite::decode("huge", reinterpret_cast<const unsigned char*>(header.data()), header.size(), error),
              nullptr);
    EXPECT_NE(error.find("16384x16384"), std::string::npos) << error;
}

TEST(AssetLoading, EveryRefusedPictureSaysWhy) {
    // Found by the sprite fuzzer: damaged image data the decoder leaves without a reason.
    const fs::path file =
        fs::path(GM_SOURCE_DIR) / "tests/fuzz/regressions/sprite_fuzz/damaged_image_data_without_reason.bin";
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty()) << file;
    std::string error;
    EXPECT_EQ(Sprite::decode("fuzz", reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), error),
              nullptr);
    EXPECT_FALSE(error.empty());
}

} // namespace

namespace {

// Adding a language is adding its table: the list, its name, its place, locale matching and its
// plural forms follow from the file alone.
TEST(AssetLoading, ALanguageAddedAsAFileIsListedMatchedAndPluralised) {
    writeBytes(assetsDir() / "i18n" / "en.json",
               R"({"language.name": "English", "language.order": "0", "home.play": "Play",
                   "hud.charges": {"one": "{n} charge", "other": "{n} charges", "note": "fills left"}})");
    writeBytes(assetsDir() / "i18n" / "zh-CN.json",
               R"({"language.name": "简体中文", "language.order": "1", "home.play": "开始游戏"})");
    writeBytes(assetsDir() / "i18n" / "fr.json",
               R"({"language.name": {"text": "Français", "note": "the language in itself"}, "home.play": "Jouer",
                   "hud.charges": {"one": "{n} recharge", "other": "{n} recharges"}})");
    writeBytes(assetsDir() / "i18n" / "not a tag.json", R"({"home.play": "x"})");
    EXPECT_EQ(inChild([] {
                  Prefs::install(std::make_unique<PrefStore>(""));
                  HeadlessRunner run;
                  const auto& langs = Localization::languages();
                  if (langs.size() != 3) return 1;
                  if (langs[0].code != "en" || langs[1].code != "zh-CN" || langs[2].code != "fr") return 2;
                  if (langs[2].name != "Français") return 3;
                  if (Localization::codeForLocale("fr_CA.UTF-8") != "fr") return 4;
                  if (Localization::codeForLocale("zh_TW") != "zh-CN") return 5; // no Traditional table: the nearest
                  if (Localization::codeForLocale("de_DE") != "en") return 6;
                  Localization::setLanguage("fr", false);
                  if (Localization::text("home.play") != "Jouer") return 7;
                  // French counts 0 and 1 as "one"; English only 1.
                  if (Localization::plural("hud.charges", 0) != "0 recharge") return 8;
                  if (Localization::plural("hud.charges", 2) != "2 recharges") return 9;
                  Localization::setLanguage("en", false);
                  if (Localization::plural("hud.charges", 0) != "0 charges") return 10;
                  if (Localization::plural("hud.charges", 1) != "1 charge") return 11;
                  return Localization::text("hud.charges") == "{n} charges" ? 0 : 12;
              }),
              0);
    for (const char* f : {"en.json", "zh-CN.json", "fr.json", "not a tag.json"})
        fs::remove_all(assetsDir() / "i18n" / f);
}

} // namespace
