#include "engine/platform/Prefs.h"

#include "engine/core/Log.h"

#include "PrefsTestSupport.h"

#include <cstdlib>
#include <optional>

using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;
using engine::PrefStore;
using prefs_test::TempDir;
namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class PrefsFacade : public ::testing::Test {
protected:
    void SetUp() override { Prefs::shutdown(); }
    void TearDown() override { Prefs::shutdown(); }
    TempDir dir_;
};

TEST_F(PrefsFacade, FirstUseOpensTheFileInTheDataDirectory) {
    const fs::path data = dir_ / "data dir/nested";
    ScopedEnv env("GEM_MOSAIC_DATA_DIR", data.string());
    EXPECT_EQ(Prefs::defaultPath(), data / "prefs.db");

    EXPECT_EQ(Prefs::getInt("level", 1), 1);
    EXPECT_EQ(Prefs::store().path(), data / "prefs.db");
    Prefs::setInt("level", 3);
    Prefs::setFloat("bgVolume", 0.75f);
    Prefs::setString("AD", "false");
    EXPECT_TRUE(Prefs::hasKey("AD"));
    Prefs::deleteKey("AD");
    EXPECT_FALSE(Prefs::hasKey("AD"));
    Prefs::shutdown();  // saves what was not saved yet

    {
        PrefStore onDisk(data / "prefs.db");
        EXPECT_EQ(onDisk.getInt("level", 1), 3);
        EXPECT_EQ(onDisk.getFloat("bgVolume", 0.5f), 0.75f);
        EXPECT_FALSE(onDisk.hasKey("AD"));
    }
    EXPECT_EQ(Prefs::getInt("level", 1), 3) << "a use after shutdown opens the file again";
    Prefs::deleteAll();
    EXPECT_TRUE(Prefs::save());
    EXPECT_FALSE(Prefs::hasKey("level"));
}

TEST_F(PrefsFacade, WithoutTheVariableTheFileLivesInSdlsPrefPath) {
    ScopedEnv env("GEM_MOSAIC_DATA_DIR", std::nullopt);
    ScopedEnv xdg("XDG_DATA_HOME", dir_.path().string());
    const fs::path file = Prefs::defaultPath();
    EXPECT_EQ(file.filename(), "prefs.db");
    EXPECT_EQ(file.string().rfind(dir_.path().string(), 0), 0u) << file;
    EXPECT_NE(file.string().find("Gem Mosaic"), std::string::npos) << file;
    EXPECT_TRUE(fs::is_directory(file.parent_path())) << file;
}

TEST_F(PrefsFacade, InstalledStoreIsUsedAndTheReplacedOneSaves) {
    auto first = std::make_unique<PrefStore>(dir_ / "first.db");
    PrefStore* firstPtr = first.get();
    Prefs::install(std::move(first));
    EXPECT_EQ(&Prefs::store(), firstPtr);
    Prefs::setString("curAnimalSound", "cat");

    Prefs::install(std::make_unique<PrefStore>(""));
    EXPECT_FALSE(Prefs::hasKey("curAnimalSound"));
    Prefs::setInt("level", 2);
    EXPECT_TRUE(Prefs::save());

    PrefStore first2(dir_ / "first.db");
    EXPECT_EQ(first2.getString("curAnimalSound"), "cat");
}

TEST_F(PrefsFacade, UnsavedChangesAreSavedWhenTheProcessExitsNormally) {
    const fs::path data = dir_ / "data";
    pid_t child = prefs_test::forkChild([&] {
        setenv("GEM_MOSAIC_DATA_DIR", data.string().c_str(), 1);
        Prefs::setInt("autoCount", 6);
        Prefs::setString("firstOpenGame", "false");
        std::exit(0);  // runs static destructors, unlike _exit
        return 1;
    });
    int status = prefs_test::waitChild(child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    PrefStore onDisk(data / "prefs.db");
    EXPECT_EQ(onDisk.getInt("autoCount", 1), 6);
    EXPECT_EQ(onDisk.getString("firstOpenGame", "true"), "false");
}

} // namespace
