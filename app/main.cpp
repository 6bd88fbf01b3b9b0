#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/app/App.h"
#include "engine/app/AppOptions.h"
#include "engine/platform/AssetPaths.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Localization.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/StopSignals.h"
#include "engine/text/Font.h"
#include "engine/ui/UiSystem.h"
#include "game/shell/Constant.h"
#include "game/shell/AdManager.h"
#include "game/shell/DesktopHost.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/WebHostBridge.h"
#endif
#include "game/shell/ShellObjects.h"
#include "game/audio/SoundBank.h"
#include "game/board/PreviewPainter.h"
#include "game/levels/BoardProgress.h"
#include "game/levels/StorageNotice.h"
#include "game/state/PrefKeys.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/core/SceneManager.h"
#include <cstdlib>
#include <csignal>
#include <memory>
#include <SDL_messagebox.h>
#include "game/levels/ImportCard.h"
#include "game/picture/MyPictures.h"
#include "game/scenes/SceneTable.h"

int main(int argc, char** argv) {
    // Ctrl+C or kill at any moment, even while the window opens, quits as closing it does.
    engine::StopSignals::install();
#ifndef GM_DEVELOPMENT_BUILD
    // The installed program reads the data installed with it and nothing else.
    engine::AssetPaths::installedOnly();
#endif
    // A full disk, or a limit on file sizes, is answered by the saves themselves (they keep the
    // work and try again), not by the system ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string program = argc > 0 ? argv[0] : "gem-mosaic";
    engine::AppOptions options;
    std::string error;
    if (!engine::AppOptions::parse(argc, argv, options, error)) {
        engine::Log::error(error + " (try --help)");
        return 2;
    }

    if (options.version) {
        std::printf("%.*s %.*s\n", static_cast<int>(game::Constant::PRODUCT_NAME.size()),
                    game::Constant::PRODUCT_NAME.data(), static_cast<int>(game::Constant::VERSION.size()),
                    game::Constant::VERSION.data());
        return 0;
    }
    // Without its data the game can build no scene: say so once and stop.
    if (std::string missing; !options.help && !engine::AssetPaths::checkRoot(missing)) {
        engine::Log::error(missing);
        return 1;
    }
    engine::Log::setVerbose(options.verbose);
    engine::Log::info("assets from " + engine::AssetPaths::root().string());
    // Saves live in ~/.local/share/<folder>/; earlier versions used "<product>/<product>".
    engine::Prefs::setFolder(GM_DATA_FOLDER, std::string(game::Constant::PRODUCT_NAME),
                             std::string(game::Constant::PRODUCT_NAME));

    game::SceneTable::registerAll();
    if (options.scene.empty()) options.scene = game::SceneTable::startScene();

    if (options.help) {
        std::printf("%s\nScenes:\n%s", engine::AppOptions::usage(program).c_str(), game::SceneTable::listing().c_str());
        return 0;
    }

    // One copy of the game per data folder: a second one says so and leaves the saves alone.
    std::unique_ptr<engine::DataFolderLock> lock;
    if (const std::filesystem::path data = engine::Prefs::dataFolder(); !data.empty()) {
        lock = std::make_unique<engine::DataFolderLock>(data);
        if (lock->state() == engine::DataFolderLock::State::Taken) {
            std::string text = engine::Localization::systemText("storage.secondCopy");
            if (size_t at = text.find("{product}"); at != std::string::npos)
                text.replace(at, 9, std::string(game::Constant::PRODUCT_NAME));
            engine::Log::error("Another copy of the game is using " + data.string() + "; this one stops");
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, std::string(game::Constant::PRODUCT_NAME).c_str(),
                                     text.c_str(), nullptr);
            return 1;
        }
        if (lock->state() == engine::DataFolderLock::State::NoLock)
            engine::Log::warning("No lock on the data folder (" + lock->why() + ")");
    }
    // The player's own pictures ("Mine1"...) live beside the preference file: read when the
    // game starts, or before it when one is asked for by name.
    if (options.scene.size() > 4 &&
        (options.scene.compare(0, 4, "Mine") == 0 || options.scene.compare(0, 4, "mine") == 0))
        game::MyPictures::registerAll();

    // On the heap: in the web build run() leaves this stack to the browser and never returns.
    auto app = std::make_unique<engine::App>(options);
    // The names the desktop and the sound server know the game by are written into the
    // environment first, while no other thread runs (one that reads it meanwhile could crash).
    app->setTitle(std::string(game::Constant::PRODUCT_NAME));
    app->setAppId(std::string(game::Constant::PACKAGE_IDENTIFIER));
    engine::AudioDevice::labelStreams(std::string(game::Constant::PRODUCT_NAME),
                                      std::string(game::Constant::PACKAGE_IDENTIFIER));
    // While the window opens: the sound system starts (first, before the window's thread
    // holds the library loader for the GL driver), the sound bank is synthesised and the game
    // font found and read.
    engine::AudioDevice::openDefaultAhead();
    app->preload([] { game::SoundBank::shared(); });
    app->preload([] { engine::Font::systemDefault(); });
    {
        // The icon the install ships (beside the game's data), else the one this build drew.
        const std::string name = "64x64/apps/" + std::string(game::Constant::PACKAGE_IDENTIFIER) + ".png";
        std::vector<std::string> icons{(engine::AssetPaths::root().parent_path() / "icons/hicolor" / name).string()};
#ifdef GM_ICON_DIR
        icons.push_back(std::string(GM_ICON_DIR) + "/" + name);
#endif
        app->setIconFiles(std::move(icons));
    }
    // The persistent instances (bridge, ads, recording, back key, sound table) exist before the
    // first scene and outlive every scene.
    app->setStartup([](engine::Engine&) {
#ifdef __EMSCRIPTEN__
        // In a browser the page is the host (window.gemMosaicHost); a page without one grants
        // rewards at once.
        engine::HostBridge::registerFactory(std::string(game::Constant::PACKAGE_IDENTIFIER) + ".AndroidActivity", [] {
            return std::make_unique<engine::WebHostBridge>(engine::WebHostBridge::Answers{
                {"showRewardVideo", {game::AdManager::kObjectName, "rewardVideoAdComplete"}}});
        });
#else
        game::DesktopHost::install();
#endif
        game::ShellObjects::create();
        game::MyPictures::registerAll();
        game::ImportCard::install(); // photos dropped on the window (or --import) become pictures
        game::StorageNotice::install(); // tells the player when the saves are in trouble
        // On a board the arrow keys move the view; elsewhere they move the keyboard's ring.
        engine::UiSystem::current().arrowsMoveFocus = [] { return engine::find("pen") == nullptr; };
        // GEM_MOSAIC_PREVIEW_PAINT=0.5 paints half of each board as it opens, to look at it.
        if (const char* share = std::getenv("GEM_MOSAIC_PREVIEW_PAINT")) {
            float f = std::strtof(share, nullptr);
            engine::SceneManager::addSceneLoadedListener([f](engine::Scene&) {
                if (engine::GameObject* colors = engine::find("colors")) colors->addComponent<game::PreviewPainter>(f);
            });
        }
    });
    // In the background (minimised, hidden or behind another window) the sound goes on, unless
    // the player chose in the settings that it pauses.
    app->setBackgroundListener([](bool hidden, bool focused) {
        const bool pause = (hidden || !focused) && engine::Prefs::getInt(game::PrefKeys::pauseInBackground, 0) == 1;
        if (engine::Engine* e = engine::Engine::tryCurrent()) e->service<engine::AudioDevice>().setOutputPaused(pause);
    });
    int rc = app->run();
    game::BoardProgress::install(nullptr); // writes the painting's tail and joins its writer
    engine::Prefs::shutdown();
    return rc;
}
