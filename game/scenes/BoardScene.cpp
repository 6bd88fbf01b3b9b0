#include "game/scenes/BoardScene.h"
#include "game/theme/GameTheme.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/GridTexture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiFactory.h"
#include "game/board/BoardCamera.h"
#include "game/board/AimMarker.h"
#include "game/board/BoardLook.h"
#include "game/board/LastTiles.h"
#include "game/board/PenModeOffer.h"
#include "game/board/TileNumbers.h"
#include "game/board/TilesLeft.h"
#include "game/board/buttontochange.h"
#include "game/board/namer.h"
#include "game/board/PaletteKeys.h"
#include "game/board/penmovement.h"
#include "game/board/raycastingtoboard.h"
#include "game/levels/BoardProgress.h"
#include "game/levels/BoardRestore.h"
#include "game/levels/Dialog_Win.h"
#include "game/scenes/AnimalSoundPanel.h"
#include "game/scenes/BoardArt.h"
#include "game/scenes/BoardHud.h"
#include "game/scenes/BoardPalette.h"
#include "game/picture/PictureLibrary.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Material;
using engine::MaterialKind;
using engine::MaterialPtr;
using engine::MeshRenderer;
using engine::UiFactory;

constexpr int kTilesPerSlice = 400;
// Stored gems are made kGemsPerStep at a time, for kGemSlice a slice.
constexpr int kGemsPerStep = 64;
constexpr std::chrono::milliseconds kGemSlice{4};
constexpr float kCameraFov = 45.0f;
// The least height of a sparkle at its brightest, as a share of the screen's height.
constexpr float kSparkleScreenShare = 0.035f;

glm::vec4 colourOf(const Picture::Colour& c) { return BoardArt::rgb(c.r, c.g, c.b); }

GameObject* makeDiamondTemplate(engine::Transform* parent) {
    GameObject* diamond = GameObject::create("diamond", parent);
    GameObject* gem = GameObject::create("gem", &diamond->transform());
    gem->addComponent<MeshRenderer>(engine::Mesh::gem(), Material::create("gem", glm::vec4(1.0f), MaterialKind::Gem));
    GameObject* sparkle = GameObject::create("sparkle", &diamond->transform());
    // The sparkle sits on the gem's table, in the gem's own (scaled) space.
    sparkle->transform().setLocalPosition({0.0f, 0.35f, 0.0f});
    auto* ps = sparkle->addComponent<engine::ParticleSystem>();
    ps->setPlayOnAwake(false);
    ps->settings().burstCount = 6;
    ps->settings().duration = 1.0f;
    ps->settings().lifetime = 0.55f;
    ps->settings().size = 0.6f;
    ps->settings().speed = 0.35f;
    // Sized for the screen too, so a board of small tiles sparkles as plainly as a big one.
    ps->settings().minScreenSize = kSparkleScreenShare;
    return diamond;
}

/// The one-time card that offers "Pen under the pointer", over the row of actions above the
/// palette (off the board); only its two buttons take the pointer.
void buildPenModeOffer(GameObject& canvas) {
    namespace ui = engine::ui;
    using engine::UiTone;
    const engine::UiNode node = ui::object("penModeOffer")
                                    .stretch()
                                    .passThrough()
                                    .controller<PenModeOffer>()
                                    .children({
                                        ui::image("card")
                                            .tone(UiTone::Panel)
                                            .radius(28)
                                            .passThrough()
                                            .at({0.5f, 0.0f}, {0, 204}, {680, 104})
                                            .bind(&PenModeOffer::card)
                                            .children({
                                                ui::label("text")
                                                    .key("penOffer.text")
                                                    .fontSize(26)
                                                    .wrap(true)
                                                    .align(engine::HorizontalAlign::Left)
                                                    .topLeft(24, 8, 400, 88),
                                                ui::button("turnOn")
                                                    .key("penOffer.on")
                                                    .tone(UiTone::Primary)
                                                    .topLeft(436, 16, 160, 72)
                                                    .onClick("turnOn"),
                                                ui::button("dismiss")
                                                    .text("\u00D7")
                                                    .tone(UiTone::PanelAlt)
                                                    .textTone(UiTone::MutedText)
                                                    .fontSize(40)
                                                    .radius(28)
                                                    .topLeft(608, 24, 56, 56)
                                                    .onClick("dismiss"),
                                            }),
                                    });
    engine::UiBuilder("BoardScene", engine::UiTheme::standard()).build(&canvas.transform(), node);
}

/// The pill at the top with the tiles left on the whole board.
void buildTilesLeft(GameObject& canvas) {
    namespace ui = engine::ui;
    const engine::UiNode pill = ui::image("tiles left")
                                    .color({1.0f, 1.0f, 1.0f, 0.9f})
                                    .radius(26)
                                    .shadow({0, 0, 0, 0.18f}, {0, -3}, 10)
                                    .passThrough()
                                    .at({0.5f, 1.0f}, {0, -52}, {200, 56})
                                    .children({
                                        ui::label("gem")
                                            .text("\u25C6")
                                            .fontSize(30)
                                            .textColor({0.85f, 0.3f, 0.45f, 1})
                                            .at({0, 0.5f}, {34, 0}, {40, 50}),
                                        ui::label("count")
                                            .text("")
                                            .fontSize(32)
                                            .textColor({0.25f, 0.22f, 0.26f, 1})
                                            .bold()
                                            .wrap(false)
                                            .bestFit(16)
                                            .stretch({60, 0, 12, 0})
                                            .controller<TilesLeft>(),
                                    });
    engine::UiBuilder("BoardScene", engine::UiTheme::standard()).build(&canvas.transform(), pill);
}

} // namespace

glm::vec3 boardPenStart(const Picture& picture) {
    // The tile nearest the middle that is not of number 1 (the first current number), so that
    // nothing is painted before the player moves.
    const int midCol = picture.width() / 2, midRow = picture.height() / 2;
    int bestCol = midCol, bestRow = midRow, best = -1;
    for (int row = 0; row < picture.height(); ++row)
        for (int col = 0; col < picture.width(); ++col) {
            if (picture.cell(col, row).isColour() && picture.cell(col, row).colour == 1) continue;
            int d = (col - midCol) * (col - midCol) + (row - midRow) * (row - midRow);
            if (best < 0 || d < best) {
                best = d;
                bestCol = col;
                bestRow = row;
            }
        }
    const BoardGrid grid = boardGrid(picture);
    return {grid.centreX(bestCol), BoardArt::kPenHeight * grid.scale(), grid.centreZ(bestRow)};
}

BoardGrid boardGrid(const Picture& picture) { return BoardGrid(picture.width(), picture.height()); }

namespace {
engine::SceneBuild buildBoard(std::string boardName, const Picture& picture, std::shared_ptr<const Picture> kept);
} // namespace

engine::SceneBuild buildBoardScene(engine::Scene& scene, const Picture& picture) {
    return buildBoard(scene.name(), picture, nullptr);
}

engine::SceneBuild buildBoardScene(engine::Scene& scene, std::shared_ptr<const Picture> picture) {
    const Picture& p = *picture;
    return buildBoard(scene.name(), p, std::move(picture));
}

namespace {

// `kept`, when given, holds `picture` for the build and for the win card. `boardName` names the
// board's stored painting, put back as the board is built.
engine::SceneBuild buildBoard(std::string boardName, const Picture& picture, std::shared_ptr<const Picture> kept) {
    const int n = picture.colourCount();
    // The board fills the pen's range; its art scales with its pitch.
    const BoardGrid grid = boardGrid(picture);
    const float art = grid.scale();

    // Materials: one per colour number for the tiles (named by the number) and for the gems.
    std::vector<MaterialPtr> tileMaterials;
    std::vector<MaterialPtr> gemMaterials;
    std::vector<glm::vec4> pictureColours;
    for (int k = 1; k <= n; ++k) pictureColours.push_back(colourOf(picture.colour(k)));
    const std::vector<glm::vec4> gemColours = BoardLook::distinctColours(pictureColours);
    for (int k = 1; k <= n; ++k) {
        glm::vec4 c = pictureColours[static_cast<size_t>(k - 1)];
        tileMaterials.push_back(Material::create(std::to_string(k), BoardLook::openTileColour(c)));
        gemMaterials.push_back(
            Material::create(std::to_string(k), gemColours[static_cast<size_t>(k - 1)], MaterialKind::Gem));
    }
    MaterialPtr white = Material::create("white", {0.94f, 0.93f, 0.91f, 1.0f});
    MaterialPtr emptyboard = Material::create("emptyboard", {0.80f, 0.78f, 0.76f, 1.0f});

    GameObject* cam = GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    auto* camera = cam->addComponent<engine::Camera>();
    camera->setFieldOfView(kCameraFov);
    camera->setBackgroundColor({0.96f, 0.90f, 0.88f, 1.0f});
    cam->addComponent<BoardCamera>(grid.minX(), grid.maxX(), grid.minZ(), grid.maxZ(), grid.pitch());
    GameObject* sun = GameObject::create("Directional Light");
    sun->addComponent<engine::Light>();
    sun->transform().setLocalEulerAngles({52.0f, -28.0f, 0.0f});

    // Templates live under a hidden holder: their copies are shown, they never are.
    GameObject* templates = GameObject::create("templates");
    templates->setActive(false);
    GameObject* diamond = makeDiamondTemplate(&templates->transform());

    // The pen goes before the board: the pen tip's start supplies the number of colours
    // that the board's start needs.
    GameObject* pen = GameObject::create("pen");
    pen->transform().setPosition(boardPenStart(picture));
    pen->transform().setLocalScale(glm::vec3(BoardArt::kPenScale * art));
    auto* drag = pen->addComponent<penmovement>();
    // The pen stays over the board (and half a tile past its edges), within the layout's bounds.
    drag->fitBounds(grid.minX(), grid.maxX(), grid.minZ(), grid.maxZ(), grid.pitch() * 0.5f);
    drag->pointerPlaneY = BoardArt::tileFaceHeight() * art;
    pen->addComponent<PaletteKeys>();
    GameObject* tip = GameObject::create("pen tip", &pen->transform());
    tip->transform().setLocalPosition({0.0f, raycastingtoboard::kRestHeight, 0.0f});
    tip->transform().setLocalScale(glm::vec3(BoardArt::tipScale()));
    auto* ray = tip->addComponent<raycastingtoboard>();
    ray->diamond = diamond;
    ray->materialsfordiamonds = gemMaterials;
    ray->sweepStep = grid.pitch() * 0.25f;
    BoardArt::addPenModel(*pen);

    GameObject* colors = GameObject::create("colors");
    auto* board = colors->addComponent<namer>();
    // Tiles and gems far or tiny on screen are drawn from one texture of the board.
    // Cells step as the tiles do: columns along +X, rows towards the near edge (-Z).
    colors->addComponent<engine::GridTexture>(picture.width(), picture.height(),
                                              glm::vec3(grid.centreX(0), 0.0f, grid.centreZ(0)),
                                              glm::vec3(grid.centreX(1) - grid.centreX(0), 0.0f, 0.0f),
                                              glm::vec3(0.0f, 0.0f, grid.centreZ(1) - grid.centreZ(0)));
    // The ray index lays its grid on the board's cells rather than guessing them from the tiles.
    engine::Engine::current().service<engine::PhysicsWorld>().setLattice(grid.lattice());
    GameObject* numbered = GameObject::create("tiles", &colors->transform());
    GameObject* background = GameObject::create("background", &colors->transform());
    co_yield 0.03f;

    // The stored painting is read meanwhile (on a thread of the store's) and checked once read;
    // its gems count in the progress from then on, as many as the tiles until then.
    const std::string fingerprint = BoardProgress::fingerprintOf(picture);
    std::vector<int> tileNumbers;
    for (int row = 0; row < picture.height(); ++row)
        for (int col = 0; col < picture.width(); ++col)
            if (const Picture::Cell& cell = picture.cell(col, row); cell.isColour()) tileNumbers.push_back(cell.colour);
    auto restored = std::make_shared<BoardRestore>(boardName, fingerprint, std::move(tileNumbers));

    const engine::MeshPtr tileMesh = BoardArt::tileMesh();
    const glm::quat faceUp = glm::angleAxis(glm::radians(180.0f), glm::vec3(1, 0, 0));
    const glm::vec3 tileScale = glm::vec3(BoardArt::kTileWidth, BoardArt::kTileScaleY, BoardArt::kTileWidth) * art;
    // The tiles' bounds for the HUD's overhead pose, gathered here: every tile is turned and
    // scaled alike under groups at the origin, so they span the outermost centres plus one
    // tile's own extent.
    glm::vec3 extentLo(std::numeric_limits<float>::max()), extentHi(std::numeric_limits<float>::lowest());
    for (int k = 0; k < 8; ++k) {
        const glm::vec3 a = tileMesh->boundsMin(), b = tileMesh->boundsMax();
        const glm::vec3 corner =
            faceUp * (tileScale * glm::vec3(k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z));
        extentLo = glm::min(extentLo, corner);
        extentHi = glm::max(extentHi, corner);
    }
    glm::vec3 centreLo(std::numeric_limits<float>::max()), centreHi(std::numeric_limits<float>::lowest());
    const int total = picture.width() * picture.height();
    int made = 0;
    // Tiles and stored gems are the load's building work.
    bool checked = false;
    int stored = total;
    auto share = [&] {
        if (!checked && restored->readDone()) {
            restored->check();
            checked = true;
            stored = restored->gemsLeft();
        }
        const int done = made + (checked ? stored - restored->gemsLeft() : 0);
        return 0.05f + 0.8f * static_cast<float>(done) / static_cast<float>(total + stored);
    };
    for (int row = 0; row < picture.height(); ++row) {
        for (int col = 0; col < picture.width(); ++col) {
            const Picture::Cell& cell = picture.cell(col, row);
            MaterialPtr mat = cell.isColour() ? tileMaterials[static_cast<size_t>(cell.colour - 1)]
                                              : (cell.kind == Picture::Cell::Kind::White ? white : emptyboard);
            GameObject* tile =
                GameObject::create(mat->name(), cell.isColour() ? &numbered->transform() : &background->transform());
            tile->setTag("block");
            engine::Transform& t = tile->transform();
            const glm::vec3 centre(grid.centreX(col), 0.0f, grid.centreZ(row));
            centreLo = glm::min(centreLo, centre);
            centreHi = glm::max(centreHi, centre);
            t.setLocalPosition(centre);
            t.setLocalRotation(faceUp);
            t.setLocalScale(tileScale);
            tile->addComponent<MeshRenderer>(tileMesh, mat);
            auto* box = tile->addComponent<engine::BoxCollider>();
            box->setCenter({0.0f, -BoardArt::kTileFaceLocal + BoardArt::kTileThicknessLocal * 0.5f, 0.0f});
            // The collider fills the whole cell, seams included, so a drag along a seam still paints.
            const float fill = BoardGrid::kArtPitch / BoardArt::kTileWidth;
            box->setSize({fill, BoardArt::kTileThicknessLocal, fill});
            if (++made % kTilesPerSlice == 0) co_yield share();
        }
    }
    // The stored gems, set in their tiles before the board wakes.
    while (!restored->readDone()) co_yield share();
    // A few milliseconds' worth a slice, however fast the machine: a load behind a progress
    // bar builds one slice a frame.
    const BoardRestore::GemSource gems{diamond, gemMaterials, &tip->transform()};
    for (;;) {
        const auto until = std::chrono::steady_clock::now() + kGemSlice;
        bool all = false;
        while (!(all = restored->makeGems(kGemsPerStep, numbered->transform(), gems)) &&
               std::chrono::steady_clock::now() < until) {
        }
        if (all) break;
        co_yield share();
    }

    {
        // The tile the tip's ray meets, marked on the board.
        GameObject* aim = GameObject::create("aim");
        BoardArt::addAimRing(*aim);
        aim->addComponent<AimMarker>(grid.pitch(), BoardArt::tileFaceHeight() * art);
        // The rings that point out a number's last tiles.
        GameObject* rings = GameObject::create("last rings");
        for (int i = 0; i < LastTiles::kMarked; ++i)
            BoardArt::addAimRing(*GameObject::create("last ring " + std::to_string(i), &rings->transform()));
    }
    {
        GameObject* decor = GameObject::create("decor");
        BoardArt::addBacking(decor->transform(), grid.minX(), grid.maxX(), grid.minZ(), grid.maxZ(), art);
    }

    GameObject* canvas = UiFactory::canvas("Canvas");
    BoardPalette::build(*canvas);
    board->button = BoardPalette::buttonTemplate(&templates->transform());
    auto* numbers = UiFactory::object(&canvas->transform(), "tile numbers");
    UiFactory::rect(numbers)->stretch();
    numbers->transform().setSiblingIndex(0);
    numbers->addComponent<TileNumbers>();
    std::vector<glm::vec4> colours;
    for (int k = 1; k <= n; ++k) colours.push_back(colourOf(picture.colour(k)));
    colors->addComponent<BoardLook>(tileMaterials, colours);

    buildTilesLeft(*canvas);

    // The click-sound picker, under the HUD.
    AnimalSoundPanel::build(&canvas->transform());
    // The last tiles of a number, pointed out over the board (under the HUD).
    auto* lastTiles = UiFactory::object(&canvas->transform(), "last tiles");
    UiFactory::rect(lastTiles)->stretch();
    lastTiles->transform().setSiblingIndex(1);
    lastTiles->addComponent<LastTiles>(BoardArt::tileFaceHeight() * art);

    // The HUD in a slice of its own: a big board's last tiles, its interface and its HUD do
    // not fit in one frame together.
    co_yield 0.9f;
    // The HUD, the win panel "win" (shown at load; the pen tip hides it at once and the win
    // sequence shows it), the coin fly and the camera's overhead flight.
    if (made > 0) BoardHud::build(*canvas, *cam, *tip, centreLo + extentLo, centreHi + extentHi);
    else BoardHud::build(*canvas, *cam, *colors, *tip);
    // Over the HUD's row of actions, for the few seconds it shows.
    buildPenModeOffer(*canvas);
    // The level-complete card keeps the finished picture as an image.
    if (engine::Transform* win = canvas->transform().find("win"))
        if (auto* dialog = win->gameObject()->getComponent<Dialog_Win>())
            dialog->picture = kept ? kept : std::make_shared<const Picture>(picture);

    co_yield 0.95f;
    // Last, so that it starts after the board: keeps the painting and puts it back on opening.
    GameObject* progress = GameObject::create(BoardProgress::kObjectName);
    progress->addComponent<BoardProgress>(fingerprint, std::move(restored));
    co_yield 1.0f;
}

} // namespace


} // namespace game
