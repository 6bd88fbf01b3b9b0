// The click-sound picker and the settings dialog in the real program, offscreen: presses and
// drags from input scripts at rectangles read from scene dumps, and the preference file the
// program leaves behind when it quits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "AppProcess.h"
#include "engine/platform/PrefStore.h"

using e2e::lineOf;
using e2e::readFile;

namespace {

/// The centre of the object's screen rectangle (window pixels, origin bottom-left).
std::optional<std::pair<int, int>> centreOf(const std::string& dump, const std::string& path) {
    std::smatch m;
    static const std::regex re(R"(\trect=(-?[0-9.]+),(-?[0-9.]+),(-?[0-9.]+),(-?[0-9.]+))");
    const std::string line = lineOf(dump, path);
    if (!std::regex_search(line, m, re)) return std::nullopt;
    return std::pair{static_cast<int>(std::stof(m[1]) + std::stof(m[3]) / 2),
                     static_cast<int>(std::stof(m[2]) + std::stof(m[4]) / 2)};
}

/// Whether the dump shows the object active in its hierarchy (the third field).
bool shown(const std::string& dump, const std::string& path) {
    std::istringstream line(lineOf(dump, path));
    std::string name, tag, active;
    std::getline(line, name, '\t');
    std::getline(line, tag, '\t');
    std::getline(line, active, '\t');
    return active == "1";
}

std::string press(int frame, std::pair<int, int> at) {
    return std::to_string(frame) + " down " + std::to_string(at.first) + " " + std::to_string(at.second) + "\n" +
           std::to_string(frame + 1) + " up " + std::to_string(at.first) + " " + std::to_string(at.second) + "\n";
}

class DialogsWindow : public ::testing::Test {
protected:
    /// Runs the program on `scene` (empty: a plain start) with `script`, dumping the scene
    /// after frame `dumpAt`.
    std::string run(const std::string& scene, const std::string& script, int dumpAt) {
        const std::string scriptPath = dir + "/script.txt", dumpPath = dir + "/dump.txt";
        std::ofstream(scriptPath) << script;
        std::vector<std::string> args{"--input-script", scriptPath,
                                      "--dump-scene",   dumpPath,
                                      "--dump-at",      std::to_string(dumpAt),
                                      "--frames",       std::to_string(dumpAt + 2)};
        if (!scene.empty()) args.insert(args.begin(), {"--scene", scene});
        e2e::AppRun r = e2e::runApp(args, {{"GEM_MOSAIC_DATA_DIR", dir}});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return readFile(dumpPath);
    }
    void SetUp() override {
        dir = e2e::scratchDir(std::string("dialogs-window-") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    std::string dir;
};

TEST_F(DialogsWindow, ThePickerChoosesDogAndTheChoiceIsOnDisk) {
    const std::string picker = "level1:Canvas/animalSound/";
    std::string dump = run("level1", "", 5);
    auto button = centreOf(dump, picker + "animalSoundBtn");
    ASSERT_TRUE(button) << dump.substr(0, 2000);
    EXPECT_FALSE(shown(dump, picker + "animalIcons"));

    dump = run("level1", press(8, *button), 30);
    ASSERT_TRUE(shown(dump, picker + "animalIcons"));
    auto dog = centreOf(dump, picker + "animalIcons/content/dog");
    ASSERT_TRUE(dog);

    dump = run("level1", press(8, *button) + press(30, *dog), 50);
    EXPECT_FALSE(shown(dump, picker + "animalIcons")) << "a choice closes the panel";
    engine::PrefStore store(dir + "/prefs.db");
    EXPECT_EQ(store.getString("curAnimalSound", "(none)"), "dog");
}

TEST_F(DialogsWindow, TheMusicVolumeAndTheEraseReachTheDiskWhenTheGameQuits) {
    {
        engine::PrefStore store(dir + "/prefs.db");
        store.setInt("level", 9);
        store.setString("IS_AGREE_YINGSI", "true");
        ASSERT_TRUE(store.save());
    }
    const std::string dialog = "Home:Canvas/Dialog_Setting/";
    std::string dump = run("Home", "", 5);
    auto opener = centreOf(dump, "Home:Canvas/HomeScreen/settingBtn");
    ASSERT_TRUE(opener) << dump.substr(0, 2000);

    dump = run("Home", press(8, *opener), 40);
    auto handle = centreOf(dump, dialog + "bgVolume_slider/Handle Slide Area/Handle");
    auto reset = centreOf(dump, dialog + "ResetBox/formatTg");
    auto save = centreOf(dump, dialog + "saveBtn");
    ASSERT_TRUE(handle && reset && save) << dump.substr(0, 4000);

    // The music slider dragged to its start: stored without a save of its own, written at quit.
    const std::string drag = "40 drag " + std::to_string(handle->first) + " " + std::to_string(handle->second) + " " +
                             std::to_string(handle->first - 400) + " " + std::to_string(handle->second) + " 8\n";
    run("Home", press(8, *opener) + drag, 60);
    {
        engine::PrefStore store(dir + "/prefs.db");
        EXPECT_FLOAT_EQ(store.getFloat("bgVolume", -1), 0.0f);
        EXPECT_EQ(store.getInt("level", 1), 9);
    }

    // Reset on, then save: the file holds nothing afterwards.
    dump = run("Home", press(8, *opener) + press(40, *reset) + press(50, *save), 80);
    EXPECT_FALSE(shown(dump, "Home:Canvas/Dialog_Setting")) << "closed";
    {
        engine::PrefStore store(dir + "/prefs.db");
        EXPECT_FALSE(store.hasKey("level"));
        EXPECT_FALSE(store.hasKey("bgVolume"));
        EXPECT_EQ(store.getString("IS_AGREE_YINGSI", "false"), "false");
    }
    // The next start asks the privacy question again.
    dump = run("", "", 90);
    EXPECT_TRUE(shown(dump, "Splash:Canvas/Dialog_YinSi")) << dump.substr(0, 3000);
}

} // namespace
