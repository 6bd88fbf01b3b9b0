// Walks the scene table: every scene builds headless and runs without an error line, every
// text key it shows is in both languages' tables, and every dialog template it holds opens
// through the popup opener and closes again.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/Localization.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Popup.h"
#include "engine/ui/PopupOpener.h"
#include "engine/ui/UiSystem.h"
#include "engine/core/Scene.h"
#include "game/scenes/SceneTable.h"
#include "game/picture/PictureLibrary.h"

namespace {

using game::SceneTable;

/// Every object of the loaded scenes, inactive templates included.
std::vector<engine::GameObject*> allObjects() {
    // Dialog templates stand inactive in their scenes, so a walk over active objects alone would
    // miss them and the texts inside them.
    std::vector<engine::GameObject*> out;
    engine::detail::forEachLoadedObject(
        [&](engine::GameObject& o) {
            out.push_back(&o);
            return true;
        },
        true);
    return out;
}

// Joins the captured error lines into one failure message; it is empty when there were none.
std::string errorLines(const engine::LogCapture& log) {
    std::string out;
    for (const auto& l : log.lines())
        if (l.level == engine::LogLevel::Error) out += l.text + "\n";
    return out;
}

TEST(SceneTable, StartsAtTheStartupSceneAndListsEveryBoardAndTool) {
    EXPECT_EQ(SceneTable::startScene(), "Splash");
    ASSERT_NE(SceneTable::find(SceneTable::startScene()), nullptr);
    std::set<std::string> names;
    // The insert reports false for a name already seen, so a scene entered twice is named here
    // instead of only upsetting the count below.
    for (const auto& e : SceneTable::entries()) EXPECT_TRUE(names.insert(e.name).second) << "twice: " << e.name;
    for (const char* n : {"Splash", "Home", "level1", "level30", "Vip1", "Vip14", "Level", "RenderDemo",
                          "WidgetGallery", "WidgetGalleryDialog", "HostAdPreview"})
        EXPECT_TRUE(names.count(n)) << n;
    // With 44 boards the sum is 2 + 44 + 1 + 1 + 4 + 1 = 53. A new scene that is not a board needs
    // its own share added here.
    EXPECT_EQ(names.size(), 2u + game::PictureLibrary::all().size() + 1u + 1u + 4u + 1u)
        << "start-up and menu, boards, level select, the render demo, four galleries, the host preview";
    EXPECT_NE(SceneTable::listing().find("Splash  (start)  dialogs: Dialog_YinSi Dialog_Messages_Portrait"),
              std::string::npos);
    EXPECT_NE(SceneTable::listing().find("WidgetGallery  dialogs: GalleryDialog"), std::string::npos);
}

TEST(SceneTable, EverySceneBuildsCleanlyWithItsTextsAndOpensAndClosesItsDialogs) {
    // The preferences, the scene registration and the runner are set up once, and the whole table
    // then runs through them, one scene after another.
    engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
    SceneTable::registerAll();
    engine::HeadlessRunner run;
    engine::UiSystem::current().setScreenSizeOverride({720, 1280});
    for (const auto& entry : SceneTable::entries()) {
        SCOPED_TRACE(entry.name);
        // A fresh capture per scene, begun before the load, so errors from building, stepping and
        // the dialogs count against the scene that logged them.
        engine::LogCapture log;
        ASSERT_TRUE(run.loadScene(entry.name));
        run.step(5);
        EXPECT_EQ(engine::SceneManager::activeScene().name(), entry.name);

        // Looks each key up in both tables directly, so a gap shows up whichever language is
        // current.
        for (engine::GameObject* o : allObjects()) {
            auto* t = o->getComponent<engine::LocalizedText>();
            if (!t) continue;
            for (std::string_view lang : {engine::Localization::kChinese, engine::Localization::kEnglish})
                EXPECT_TRUE(engine::Localization::hasTextIn(lang, t->key()))
                    << "no text for \"" << t->key() << "\" in " << lang << " (" << o->name() << ")";
        }

        for (const std::string& dialog : entry.dialogs) {
            SCOPED_TRACE(dialog);
            engine::GameObject* tmpl = nullptr;
            engine::PopupOpener* opener = nullptr;
            // The template is recognised by name and by being inactive, the opener by the name of
            // the template it holds. The loop has no early exit, so the last match wins.
            for (engine::GameObject* o : allObjects()) {
                if (o->name() == dialog && !o->activeSelf()) tmpl = o;
                if (auto* p = o->getComponent<engine::PopupOpener>())
                    if (p->popupTemplate() && p->popupTemplate()->name() == dialog) opener = p;
            }
            ASSERT_NE(tmpl, nullptr) << "no template";
            // A controller that sets its opener's template at run time: the main camera's opener.
            if (!opener)
                if (engine::GameObject* cam = engine::mainCamera())
                    if ((opener = cam->getComponent<engine::PopupOpener>())) opener->setPopupTemplate(tmpl);
            // Still null if no opener holds this template and the main camera has no opener to
            // lend.
            ASSERT_NE(opener, nullptr) << "nothing opens it";
            // The Ref turns false once its object is destroyed, which is how the end of the dialog
            // is seen below; a raw pointer would be left dangling.
            engine::Ref<engine::GameObject> copy(opener->open());
            ASSERT_TRUE(copy);
            // Opening and closing take time, so each gets its full length plus a tenth of a second
            // before the result is checked.
            run.runFor(engine::Popup::kOpenSeconds + 0.1f);
            EXPECT_TRUE(copy->activeInHierarchy());
            // Only the copy may become active; the template has to stay as it was to serve the
            // next opening.
            EXPECT_FALSE(tmpl->activeSelf());
            copy->getComponent<engine::Popup>()->close();
            run.runFor(engine::Popup::kCloseSeconds + 0.1f);
            EXPECT_FALSE(copy) << "still open";
        }
        // Checked after the dialogs, so that errors raised while they open or close are counted
        // too.
        EXPECT_EQ(log.count(engine::LogLevel::Error), 0) << errorLines(log);
    }
}

} // namespace
