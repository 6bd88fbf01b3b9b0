/*
 * Makes the list of scenes once, on first use, and serves registration, lookup by name and the
 * help listing from it. An entry's builder either wraps a plain function that finishes in one go
 * or passes on the scene's own SceneBuild. Pictures are loaded while the list is made, so the
 * first call that needs the entries pays for them all. Registration installs the theme before it
 * touches the list.
 */
#include "game/scenes/SceneTable.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Localization.h"
#include "game/scenes/BoardScene.h"
#include "game/theme/GameTheme.h"
#include "game/scenes/HomeScene.h"
#include "game/scenes/LevelScene.h"
#include "game/picture/MyPictures.h"
#include "game/picture/Picture.h"
#include "game/picture/PictureLibrary.h"
#include "game/scenes/RenderDemoScene.h"
#include "game/scenes/StartupScene.h"
#include "game/scenes/WidgetGallery.h"
#include "game/shell/HostAdPreview.h"

namespace game {

namespace {

/// Builds in one go (the function is kept in the coroutine's frame).
engine::SceneBuild runOnce(std::function<void()> fn) {
    fn();
    // Makes this a coroutine, so that a plain void function can stand where a SceneBuild is
    // expected.
    co_return;
}

/// The names of the dialog templates in the trees, in pre-order.
std::vector<std::string> templateNames(const std::vector<engine::UiNode>& trees) {
    std::vector<std::string> out;
    for (const engine::UiNode& t : trees)
        for (std::string& n : t.templateNames()) out.push_back(std::move(n));
    return out;
}

/// A builder that builds in one go.
engine::SceneManager::Builder simple(std::function<void()> fn) {
    // Each call copies fn into a new coroutine and the builder keeps its own, so the scene can be
    // built again.
    return [fn = std::move(fn)](engine::Scene&) { return runOnce(fn); };
}

// The order of the entries matters: the listing prints them in it, and a lookup takes the first
// match.
std::vector<SceneEntry> makeTable() {
    std::vector<SceneEntry> table;
    // Each scene's dialogs are the templates in the trees its builder builds.
    table.push_back({kStartupScene, simple(buildStartupScene), templateNames(startupDialogTemplates())});
    table.push_back(
        {kHomeScene, [](engine::Scene&) { return buildHomeScene(); }, templateNames(homeDialogTemplates())});
    // The board of every shipped picture: free levels "level1".."level30", then "Vip1".."Vip14".
    for (const auto& entry : PictureLibrary::all()) {
        PictureResult loaded = PictureLibrary::load(entry.name);
        if (!loaded) {
            engine::Log::error("picture " + loaded.error.text() + "; scene " + entry.name + " is left out");
            continue;
        }
        // Loaded once and then owned by the builder, so later builds of the scene share it. They
        // get it as const and cannot alter it for each other.
        auto picture = std::make_shared<Picture>(std::move(*loaded.picture));
        table.push_back(
            {entry.name,
             [picture](engine::Scene& s) { return buildBoardScene(s, std::shared_ptr<const Picture>(picture)); },
             {}});
    }
    table.push_back({"Level", buildLevelScene, {}});
    table.push_back({kRenderDemoScene, simple(buildRenderDemoScene), {}});
    table.push_back(
        {kWidgetGallery, simple([] { buildWidgetGallery(false); }), templateNames({galleryDialogTemplate()})});
    // The language is switched when the scene is built, not when the table is made, and before the
    // gallery's widgets exist.
    table.push_back({kWidgetGalleryEn, simple([] {
                         engine::Localization::setLanguage(engine::Localization::kEnglish, false);
                         buildWidgetGallery(false);
                     }),
                     templateNames({galleryDialogTemplate()})});
    table.push_back({kWidgetGalleryZh, simple([] {
                         engine::Localization::setLanguage(engine::Localization::kChinese, false);
                         buildWidgetGallery(false);
                     }),
                     templateNames({galleryDialogTemplate()})});
    table.push_back(
        {kWidgetGalleryDialog, simple([] { buildWidgetGallery(true); }), templateNames({galleryDialogTemplate()})});
    table.push_back({HostAdPreview::kSceneName, simple(HostAdPreview::build), {}});
    return table;
}

} // namespace

const std::vector<SceneEntry>& SceneTable::entries() {
    // Filled once and never changed afterwards, so references to it and the pointers that find
    // returns stay valid while the program runs.
    static const std::vector<SceneEntry> table = makeTable();
    return table;
}

const std::string& SceneTable::startScene() {
    static const std::string start = kStartupScene;
    return start;
}

void SceneTable::registerAll() {
    GameTheme::install();
    // Boards of the player's pictures go through the same buildBoardScene as the shipped ones.
    MyPictures::setBoardBuilder([](engine::Scene& scene, std::shared_ptr<const Picture> picture) {
        return buildBoardScene(scene, std::move(picture));
    });
    for (const SceneEntry& e : entries()) engine::SceneManager::registerScene(e.name, e.build);
}

const SceneEntry* SceneTable::find(std::string_view name) {
    // Folds only A to Z and leaves other bytes alone, whatever the locale. Whole names are
    // compared, so "LEVEL" finds "Level" and not "level1".
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return out;
    };
    for (const SceneEntry& e : entries())
        if (lower(e.name) == lower(name)) return &e;
    return nullptr;
}

std::string SceneTable::listing() {
    std::string out;
    // The start scene's line begins "  Splash  (start)"; an entry without dialogs, such as
    // RenderDemo, ends after its name.
    for (const SceneEntry& e : entries()) {
        out += "  " + e.name;
        if (e.name == startScene()) out += "  (start)";
        if (!e.dialogs.empty()) {
            out += "  dialogs:";
            for (const auto& d : e.dialogs) out += " " + d;
        }
        out += "\n";
    }
    return out;
}

} // namespace game
