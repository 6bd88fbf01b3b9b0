// Languages: the current code, its texts, labels that follow it, and the choice kept across starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/platform/Localization.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

class Languages : public ::testing::Test {
protected:
    Languages() {
        // The process id keeps test processes that run side by side out of each other's files.
        // Tests in one process share the path, so a leftover store is removed before each.
        dir = fs::temp_directory_path() / ("gm-lang-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        file = dir / "prefs.db";
        fs::remove(file);
    }
    ~Languages() override {
        // Replaces the file-backed store before its directory is deleted, so that the installed
        // one no longer refers to a file there.
        Prefs::install(std::make_unique<PrefStore>(""));
        // With an error code remove_all reports failure instead of throwing, which must not happen
        // in a destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    fs::path file;
};

TEST_F(Languages, TheChoiceSurvivesARestartAndAnEqualCodeIsIgnored) {
    {
        Prefs::install(std::make_unique<PrefStore>(file));
        HeadlessRunner run;
        // Switching away and back makes "en" the current code whatever the start picked, so the
        // repeated "en" below is truly an equal one.
        Localization::setLanguage("zh-CN");
        Localization::setLanguage("en");
        int told = 0;
        Localization::addListener([&told] { ++told; });
        Localization::setLanguage("en");
        EXPECT_EQ(told, 0) << "the same code changes nothing";
        Localization::setLanguage("zh-CN");
        EXPECT_EQ(told, 1);
        EXPECT_EQ(Localization::text("home.play"), "开始游戏");
    }
    // A new process: the store is opened again from its file.
    Prefs::install(std::make_unique<PrefStore>(file));
    // Comes after the store is installed, because the runner takes up the stored language when it
    // starts.
    HeadlessRunner run;
    EXPECT_EQ(Localization::language(), "zh-CN");
    EXPECT_EQ(Prefs::getString(Localization::kPrefKey, ""), "zh-CN");
    // The key was never written, so the default passed in comes back.
    EXPECT_EQ(Prefs::getString("level", "untouched"), "untouched") << "a key of its own";

    // A choice for this run only is not stored.
    Localization::setLanguage("en", false);
    EXPECT_EQ(Localization::language(), "en");
    EXPECT_EQ(Prefs::getString(Localization::kPrefKey, ""), "zh-CN");
}

TEST_F(Languages, FirstStartUsesTheSystemLanguage) {
    Prefs::install(std::make_unique<PrefStore>(""));
    // Taiwan, Hong Kong, Macau and the Hant script lead to "zh-TW", the other Chinese locales here
    // to "zh-CN", and the rest, an empty locale included, to "en". Either separator works and an
    // encoding suffix is ignored.
    const std::pair<const char*, const char*> locales[] = {
        {"zh_CN.UTF-8", "zh-CN"}, {"zh-Hans", "zh-CN"}, {"zh", "zh-CN"},      {"zh_SG", "zh-CN"},
        {"zh_TW", "zh-TW"},       {"zh-HK", "zh-TW"},   {"zh-Hant", "zh-TW"}, {"zh_MO.UTF-8", "zh-TW"},
        {"en_US", "en"},          {"en-GB", "en"},      {"de_DE", "en"},      {"", "en"},
    };
    for (auto [locale, code] : locales) EXPECT_EQ(Localization::codeForLocale(locale), code) << locale;

    const char* saved = std::getenv("LANG");
    // Copied because setenv may invalidate what getenv returned; the old pointer serves afterwards
    // only to tell whether LANG was set. The other variables are cleared since they would take
    // precedence over LANG.
    std::string keep = saved ? saved : "";
    ::setenv("LANG", "zh_CN.UTF-8", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LANGUAGE");
    {
        HeadlessRunner run;
        EXPECT_EQ(Localization::language(), "zh-CN");
        EXPECT_FALSE(Prefs::hasKey(Localization::kPrefKey)) << "nothing is stored until the player chooses";
    }
    // A variable that was absent is removed again, not left behind as an empty one.
    if (saved) ::setenv("LANG", keep.c_str(), 1);
    else ::unsetenv("LANG");
}

TEST_F(Languages, LocalizedLabelsFollowTheLanguageAndMissingKeysFallBack) {
    Prefs::install(std::make_unique<PrefStore>(""));
    HeadlessRunner run;
    Localization::setLanguage("en", false);
    UiSystem::current().setScreenSizeOverride({720, 1280});
    GameObject* canvas = UiFactory::canvas();
    Text* play = UiFactory::label(&canvas->transform(), "Play", "", 30, {0, 0, 0, 1});
    play->gameObject()->addComponent<LocalizedText>("home.play");
    Text* hidden = UiFactory::label(&canvas->transform(), "Hidden", "", 30, {0, 0, 0, 1});
    hidden->gameObject()->addComponent<LocalizedText>("settings.title");
    run.step();
    EXPECT_EQ(play->text(), "Play");
    // Hidden before the switch, so this label misses the change while the other one gets it.
    hidden->gameObject()->setActive(false);

    Localization::setLanguage("zh-CN", false);
    // No step runs in between: a visible label changes within the setLanguage call, and a hidden
    // one within setActive(true).
    EXPECT_EQ(play->text(), "开始游戏");
    EXPECT_EQ(hidden->text(), "Settings") << "hidden labels catch up when shown";
    hidden->gameObject()->setActive(true);
    EXPECT_EQ(hidden->text(), "设置");

    // Starts just before the switch so that both warnings fall inside it.
    LogCapture log;
    Localization::setLanguage("ja", false);
    EXPECT_EQ(play->text(), "Play") << "a language without a table falls back to English";
    EXPECT_EQ(Localization::text("no.such.key"), "no.such.key");
    // Asked twice on purpose: a key found in no table comes back as itself both times, but is
    // warned about once.
    EXPECT_EQ(Localization::text("no.such.key"), "no.such.key");
    EXPECT_EQ(log.count(LogLevel::Warning, "no.such.key"), 1);
    EXPECT_EQ(log.count(LogLevel::Warning, "no text table for \"ja\""), 1);
}

} // namespace
