// Every shipped picture's numbers read on their swatches and tiles, and its gems on their
// filled tiles, whatever the colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/BoardLook.h"
#include "game/scenes/BoardArt.h"
#include "game/picture/PictureLibrary.h"
#include "game/scenes/SceneTable.h"

using game::BoardLook;

// Checks the colour rules alone, with no scene loaded. Expectations inside the loops don't stop
// the test, so one run lists every failing colour.
TEST(Legibility, DigitsAndGemsReadOnEveryColourOfEveryShippedPicture) {
    const auto& all = game::PictureLibrary::all();
    ASSERT_EQ(all.size(), static_cast<size_t>(game::PictureLibrary::kFreeLevels + game::PictureLibrary::kBonusLevels))
        << "every free and bonus picture";
    // 21 is the highest contrast there is, black against white, so the measured ratios can only
    // lower these.
    float worstDigit = 21.0f, worstGem = 21.0f;
    std::string worstGemAt;
    for (const auto& entry : all) {
        auto loaded = game::PictureLibrary::load(entry.name);
        ASSERT_TRUE(loaded) << loaded.error.text();
        std::vector<glm::vec4> colours;
        for (int k = 1; k <= loaded.picture->colourCount(); ++k) {
            const auto& c = loaded.picture->colour(k);
            colours.push_back(game::BoardArt::rgb(c.r, c.g, c.b));
        }
        // Takes all of a picture's colours together; the result is read with the same index, where
        // i stands for colour number i + 1.
        const std::vector<glm::vec4> gems = BoardLook::distinctColours(colours);
        for (size_t i = 0; i < colours.size(); ++i) {
            // The palette swatch is the gem colour; a tile is its pale print, or lit and
            // pulsing while its number is current.
            std::vector<glm::vec4> grounds{gems[i], BoardLook::openTileColour(colours[i]),
                                           BoardLook::currentTileColour(colours[i])};
            // Sixteen moments from 0 to 1.5 at two strengths give 32 pulsed grounds, 35 with the
            // three above.
            for (float t = 0.0f; t < 1.6f; t += 0.1f)
                for (float strength : {BoardLook::kPulse, BoardLook::kStrongPulse})
                    grounds.push_back(BoardLook::pulsedTileColour(colours[i], t, strength));
            for (glm::vec4 g : grounds) {
                // The digit's colour is chosen anew for each ground, so a pulse may turn it from
                // light to dark; what counts is that the chosen one reads. 4.5 is the WCAG AA
                // minimum for normal text.
                const float ratio = BoardLook::contrast(BoardLook::digitColour(g), g);
                worstDigit = std::min(worstDigit, ratio);
                EXPECT_GE(ratio, 4.5f) << entry.name << " colour " << i + 1;
            }
            // Only the lowest ratio is kept, with its picture and colour, and it is checked once
            // after the loops, so a failure names the worst gem.
            const float gem = BoardLook::contrast(gems[i], BoardLook::filledTileColour(colours[i], gems[i]));
            if (gem < worstGem) worstGem = gem, worstGemAt = entry.name + " colour " + std::to_string(i + 1);
        }
    }
    // A white gem on its pale print was 1 : 1 (the white of a bonus picture).
    EXPECT_GE(worstGem, 1.6f) << "the gem least set off from its tile: " << worstGemAt;
    // Goes into gtest's report file, so the margin above each limit can be followed even while the
    // test passes.
    RecordProperty("worst_digit_contrast", std::to_string(worstDigit));
    RecordProperty("worst_gem_contrast", std::to_string(worstGem));
}

TEST(Legibility, ContrastFollowsTheWcagFormula) {
    // White has luminance 1 and black 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21. The grey
    // below also proves that channels are made linear first: 119 / 255 = 0.467 becomes about
    // 0.184, and 1.05 / 0.234 = 4.48, where the raw value would give about 2.03.
    EXPECT_NEAR(BoardLook::contrast(glm::vec4(1.0f), glm::vec4(0, 0, 0, 1)), 21.0f, 1e-3f);
    EXPECT_NEAR(BoardLook::contrast(glm::vec4(1.0f), glm::vec4(1.0f)), 1.0f, 1e-6f);
    // #777777 on white is the well-known 4.48 : 1.
    EXPECT_NEAR(BoardLook::contrast(glm::vec4(glm::vec3(119.0f / 255.0f), 1), glm::vec4(1.0f)), 4.48f, 0.01f);
    EXPECT_EQ(BoardLook::digitColour(glm::vec4(1.0f, 0.95f, 0.6f, 1)), glm::vec4(0, 0, 0, 1)) << "dark on pale yellow";
    EXPECT_EQ(BoardLook::digitColour(glm::vec4(0.2f, 0.1f, 0.5f, 1)), glm::vec4(1.0f)) << "light on deep violet";
}

TEST(Legibility, ThePaletteButtonsDrawTheirNumbersInTheReadableColour) {
    // Installed before the scene loads, so whatever the scene reads from Prefs comes from this
    // fresh store.
    engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
    game::SceneTable::registerAll();
    engine::HeadlessRunner run;
    ASSERT_TRUE(run.loadScene("level1"));
    run.step(2);
    engine::Transform& container = engine::find("container")->transform();
    // Without this an empty palette would pass, as the loop would check nothing.
    ASSERT_GT(container.childCount(), 0);
    for (int i = 0; i < container.childCount(); ++i) {
        engine::GameObject* button = container.child(i)->gameObject();
        const glm::vec4 swatch = button->getComponent<engine::Image>()->color();
        // Reads the colours the widgets really hold, not what BoardLook would return. The label
        // has to stay the button's first child for this to find it.
        const glm::vec4 digit = container.child(i)->child(0)->gameObject()->getComponent<engine::Text>()->color();
        EXPECT_GE(BoardLook::contrast(digit, swatch), 4.5f) << "button " << button->name();
    }
}
