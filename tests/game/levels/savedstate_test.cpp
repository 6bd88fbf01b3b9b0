/*
 * Checks the saved state on two levels: the table that gives each preference key its kind and
 * default, and the comma-separated flag lists stored under some of those keys. A default is looked
 * up in PrefKeys and passed to the Prefs getter, which returns it while the key is not stored.
 * FlagList::set() starts from the stored list, or from the list it is given when there is none,
 * changes one entry, then writes and saves the text.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>

#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "game/state/FlagList.h"
#include "game/state/PrefKeys.h"

using namespace game;

using engine::Prefs;

namespace {
// The store is global, so a new one is installed after each test as well as before it; otherwise
// the last test's values would stay for whatever runs next.
class SavedState : public ::testing::Test {
protected:
    void SetUp() override { Prefs::install(std::make_unique<engine::PrefStore>(":memory:")); }
    void TearDown() override { Prefs::install(std::make_unique<engine::PrefStore>(":memory:")); }
};
} // namespace

TEST_F(SavedState, AFreshStoreReadsEveryDefault) {
    // The saved-state key table: key, kind, usual default (the pen's setting last).
    using K = PrefKeys::Kind;
    struct Row {
        const char* key;
        K kind;
        const char* def;
    };
    // The expected rows are spelled out here, so a new key or a changed default has to be entered
    // in both places.
    const Row rules[] = {
        {"level", K::Int, "1"},
        {"vipPP", K::String, "0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
        {"autoCount", K::Int, "1"},
        {"firstOpenGame", K::String, "true"},
        {"AD", K::String, "true"},
        {"SHOW_CPU", K::String, "false"},
        {"CPU_URL", K::String, "https://feed.example.org/gem-mosaic"},
        {"IS_AGREE_YINGSI", K::String, "false"},
        {"bgVolume", K::Float, "0.5"},
        {"effectVolume", K::Float, "0.5"},
        {"curAnimalSound", K::String, "pig"},
        {"animalSoundPP", K::String, "1,1,1,1,1,1,1,1"},
        {"isFollow", K::String, ""},
        {"isShortcut", K::String, ""},
        {"SERVER_VERSION", K::String, ""},
        {"UPDATE_CONTENT_CN", K::String, ""},
        {"APP_URL", K::String, ""},
        {"penUnderPointer", K::String, "false"},
        {"pauseInBackground", K::Int, "0"},
        {"windowX", K::Int, "0"},
        {"windowY", K::Int, "0"},
        {"windowWidth", K::Int, "0"},
        {"windowHeight", K::Int, "0"},
        {"windowDisplay", K::Int, "0"},
        {"windowFullscreen", K::Int, "0"},
    };
    // Equal sizes catch a table key that has no row here; the lookups in the loop catch a row
    // whose key is not in the table.
    ASSERT_EQ(PrefKeys::table().size(), std::size(rules));
    for (const Row& r : rules) {
        const auto& e = PrefKeys::entry(r.key);
        EXPECT_EQ(e.kind, r.kind) << r.key;
        EXPECT_EQ(e.defaultText, r.def) << r.key;
        EXPECT_FALSE(Prefs::hasKey(r.key)) << r.key;
        // Defaults are kept as text, so numeric ones are converted before they are compared.
        switch (r.kind) {
            case K::Int: EXPECT_EQ(Prefs::getInt(r.key, PrefKeys::intDefault(r.key)), std::stoi(r.def)) << r.key; break;
            case K::Float:
                EXPECT_FLOAT_EQ(Prefs::getFloat(r.key, PrefKeys::floatDefault(r.key)), std::stof(r.def)) << r.key;
                break;
            case K::String: EXPECT_EQ(Prefs::getString(r.key, PrefKeys::stringDefault(r.key)), r.def) << r.key; break;
        }
    }
    // An unknown key and a known key of the wrong kind fail with different exceptions.
    EXPECT_THROW(PrefKeys::entry("levels"), std::out_of_range);
    EXPECT_THROW(PrefKeys::intDefault("AD"), std::logic_error) << "a string key has no integer default";
}

TEST_F(SavedState, SettingAFlagOpensOnlyItsEntryAndStillWritesWhenAlreadyOpen) {
    Prefs::setString("vipPP", "0,0,0");
    // Saved beforehand, so the later check for unsaved changes speaks only about what
    // FlagList::set() did.
    Prefs::save();
    // Indexes count from 0, and the stored three entries win over the 14 passed in: "0,0,0"
    // becomes "0,1,0".
    FlagList::set("vipPP", 1, FlagList::make(14, '0'));
    EXPECT_EQ(Prefs::getString("vipPP"), "0,1,0");
    EXPECT_FALSE(Prefs::store().hasUnsavedChanges()) << "the writer saves at once";
    EXPECT_TRUE(FlagList::isOpen(Prefs::getString("vipPP"), 1));
    EXPECT_FALSE(FlagList::isOpen(Prefs::getString("vipPP"), 0));
    EXPECT_FALSE(FlagList::isOpen(Prefs::getString("vipPP"), 3)) << "out of range reads closed";

    Prefs::deleteKey("vipPP");
    Prefs::save();
    // With the key deleted, the list passed in is the starting point. Its entry 1 is already open,
    // yet the key must exist afterwards.
    FlagList::set("vipPP", 1, "0,1,0");
    EXPECT_EQ(Prefs::getString("vipPP"), "0,1,0") << "an open entry stays open and is written back";
    EXPECT_TRUE(Prefs::hasKey("vipPP"));
}

TEST_F(SavedState, TheFirstStoredListFixesTheLengthAndAFlagBeyondItWritesNothing) {
    FlagList::set("animalSoundPP", 2, "1,0,0,0,0,0,0,0");
    EXPECT_EQ(Prefs::getString("animalSoundPP"), "1,0,1,0,0,0,0,0");
    Prefs::setString("vipPP", "0,0,0");
    Prefs::save();
    // Index 3 is one past the stored three entries. The longer list passed in does not extend
    // them, and the stored text stays as it was.
    EXPECT_THROW(FlagList::set("vipPP", 3, FlagList::make(14, '0')), std::out_of_range);
    EXPECT_EQ(Prefs::getString("vipPP"), "0,0,0");
    EXPECT_EQ(FlagList::make(3, '1'), "1,1,1");
    EXPECT_EQ(FlagList::make(0, '1'), "");
}
