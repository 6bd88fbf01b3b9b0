#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/app/App.h"
#include "engine/app/AppOptions.h"
#include "engine/platform/Prefs.h"
#include "game/audio/AudioManager.h"
#include "game/board/PreviewPainter.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/core/SceneManager.h"
#include <cstdlib>
#include "game/scenes/SceneTable.h"

int main(int argc, char** argv) {
    std::string program = argc > 0 ? argv[0] : "gem-mosaic";
    engine::AppOptions options;
    std::string error;
    if (!engine::AppOptions::parse(argc, argv, options, error)) {
        engine::Log::error(error + " (try --help)");
        return 2;
    }

    game::SceneTable::registerAll();
    if (options.scene.empty()) options.scene = game::SceneTable::startScene();

    if (options.help) {
        std::printf("%s\nScenes:\n%s", engine::AppOptions::usage(program).c_str(), game::SceneTable::listing().c_str());
        return 0;
    }

    engine::App app(options);
    app.setTitle("Gem Mosaic");
    // The sound table exists before the first scene's first sound and outlives every scene.
    app.setStartup([](engine::Engine&) {
        game::AudioManager::createPersistent();
        // GEM_MOSAIC_PREVIEW_PAINT=0.5 paints half of each board as it opens, to look at it.
        if (const char* share = std::getenv("GEM_MOSAIC_PREVIEW_PAINT")) {
            float f = std::strtof(share, nullptr);
            engine::SceneManager::addSceneLoadedListener([f](engine::Scene&) {
                if (engine::GameObject* colors = engine::find("colors")) colors->addComponent<game::PreviewPainter>(f);
            });
        }
    });
    int rc = app.run();
    engine::Prefs::shutdown();
    return rc;
}
