#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "game/levels/FlagList.h"
#include "game/levels/PrefKeys.h"

using namespace game;

using engine::Prefs;

namespace {
class SavedState : public ::testing::Test {
protected:
    void SetUp() override { Prefs::install(std::make_unique<engine::PrefStore>(":memory:")); }
    void TearDown() override { Prefs::install(std::make_unique<engine::PrefStore>(":memory:")); }
};
} // namespace

TEST_F(SavedState, AFreshStoreReadsEveryDefault) {
    EXPECT_EQ(PrefKeys::table().size(), 17u);
    for (const auto& e : PrefKeys::table()) {
        EXPECT_FALSE(Prefs::hasKey(e.key)) << e.key;
        switch (e.kind) {
        case PrefKeys::Kind::Int:
            EXPECT_EQ(Prefs::getInt(e.key, std::stoi(std::string(e.defaultText))), std::stoi(std::string(e.defaultText)));
            break;
        case PrefKeys::Kind::Float:
            EXPECT_FLOAT_EQ(Prefs::getFloat(e.key, std::stof(std::string(e.defaultText))), 0.5f);
            break;
        case PrefKeys::Kind::String:
            EXPECT_EQ(Prefs::getString(e.key, e.defaultText), e.defaultText);
            break;
        }
    }
    EXPECT_EQ(Prefs::getInt(PrefKeys::autoCount, PrefKeys::autoCountDefault), 1);
    EXPECT_EQ(Prefs::getString(PrefKeys::IS_AGREE_YINGSI, PrefKeys::off), "false");
}

TEST_F(SavedState, SettingAFlagOpensOnlyItsEntryAndStillWritesWhenAlreadyOpen) {
    Prefs::setString("vipPP", "0,0,0");
    Prefs::save();
    FlagList::set("vipPP", 1, FlagList::make(14, '0'));
    EXPECT_EQ(Prefs::getString("vipPP"), "0,1,0");
    EXPECT_FALSE(Prefs::store().hasUnsavedChanges()) << "the writer saves at once";
    EXPECT_TRUE(FlagList::isOpen(Prefs::getString("vipPP"), 1));
    EXPECT_FALSE(FlagList::isOpen(Prefs::getString("vipPP"), 0));
    EXPECT_FALSE(FlagList::isOpen(Prefs::getString("vipPP"), 3)) << "out of range reads closed";

    Prefs::deleteKey("vipPP");
    Prefs::save();
    FlagList::set("vipPP", 1, "0,1,0");
    EXPECT_EQ(Prefs::getString("vipPP"), "0,1,0") << "an open entry stays open and is written back";
    EXPECT_TRUE(Prefs::hasKey("vipPP"));
}

TEST_F(SavedState, TheFirstStoredListFixesTheLengthAndAFlagBeyondItWritesNothing) {
    FlagList::set("animalSoundPP", 2, "1,0,0,0,0,0,0,0");
    EXPECT_EQ(Prefs::getString("animalSoundPP"), "1,0,1,0,0,0,0,0");
    Prefs::setString("vipPP", "0,0,0");
    Prefs::save();
    EXPECT_THROW(FlagList::set("vipPP", 3, FlagList::make(14, '0')), std::out_of_range);
    EXPECT_EQ(Prefs::getString("vipPP"), "0,0,0");
    EXPECT_EQ(FlagList::make(3, '1'), "1,1,1");
    EXPECT_EQ(FlagList::make(0, '1'), "");
}
