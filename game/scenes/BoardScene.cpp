#include "game/scenes/BoardScene.h"
#include "game/scenes/GameTheme.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/board/BoardCamera.h"
#include "game/board/BoardLook.h"
#include "game/board/TileNumbers.h"
#include "game/board/TilesLeft.h"
#include "game/board/buttontochange.h"
#include "game/board/namer.h"
#include "game/board/penmovement.h"
#include "game/board/raycastingtoboard.h"
#include "game/levels/BoardProgress.h"
#include "game/scenes/BoardArt.h"
#include "game/scenes/PictureLibrary.h"
#include "engine/ui/ContentSizeFitter.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Material;
using engine::MaterialKind;
using engine::MaterialPtr;
using engine::MeshRenderer;
using engine::UiFactory;

constexpr int kTilesPerSlice = 400;
constexpr float kCameraFov = 45.0f;
// Palette strip along the bottom of the 720 x 1280 layout.
constexpr float kPaletteHeight = 190.0f;
constexpr float kPaletteButton = 118.0f;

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
    return diamond;
}

GameObject* makePaletteButtonTemplate(engine::Transform* parent) {
    engine::Button* button = UiFactory::button(parent, "button", "", {1, 1, 1, 1});
    GameObject* root = button->gameObject();
    UiFactory::rect(root)->setSizeDelta({kPaletteButton, kPaletteButton + 18});
    root->addComponent<engine::LayoutElement>(kPaletteButton, kPaletteButton + 18);
    auto* image = root->getComponent<engine::Image>();
    image->setCornerRadius(28);
    image->setShading(0.22f);
    image->setOutline({1, 1, 1, 0.85f}, 4);
    image->setShadow({0, 0, 0, 0.28f}, {0, -4}, 10);

    // Child 0: the number.
    engine::Transform* oldLabel = root->transform().find("Text");
    engine::Text* label = oldLabel ? oldLabel->gameObject()->getComponent<engine::Text>() : nullptr;
    if (!label) label = UiFactory::label(&root->transform(), "Text", "", 44, {1, 1, 1, 1});
    label->setFontSize(44);
    label->setBold(true);
    label->setColor({1, 1, 1, 1});
    UiFactory::rect(label)->stretch({0, 30, 0, 0});

    // Child 1: progress towards finishing the number.
    engine::Slider* progress = UiFactory::slider(&root->transform(), "Slider", 0, 1, 0);
    UiFactory::rect(progress)->place({0.5f, 0.0f}, {0, 22}, {kPaletteButton - 28, 14});
    progress->setEnabled(false); // shows progress; it is not dragged
    if (engine::Transform* handle = progress->transform().find("Handle Slide Area")) handle->gameObject()->setActive(false);

    // The selection highlight, shown on the current number's button only: a gold badge with
    // a star on the button's upper right corner.
    engine::Image* sparkle = UiFactory::image(&root->transform(), "Sparkle", {1.0f, 0.78f, 0.18f, 1.0f}, 22);
    UiFactory::rect(sparkle)->place({1, 1}, {10, 10}, {44, 44});
    sparkle->setOutline({1, 1, 1, 1}, 4);
    sparkle->setShadow({0.45f, 0.25f, 0.0f, 0.45f}, {0, -2}, 6);
    sparkle->setRaycastTarget(false);
    engine::Text* star = UiFactory::label(&sparkle->transform(), "Star", "\u2605", 30, {1, 1, 1, 1});
    UiFactory::rect(star)->stretch();
    // The label and the slider are the button's first two children; the badge follows.
    label->gameObject()->transform().setSiblingIndex(0);
    progress->gameObject()->transform().setSiblingIndex(1);
    sparkle->gameObject()->setActive(false);

    // How many tiles of the number are left, in a small pill on the upper left corner.
    engine::Image* pill = UiFactory::image(&root->transform(), "Left pill", {1.0f, 1.0f, 1.0f, 0.94f}, 16);
    UiFactory::rect(pill)->place({0, 1}, {8, -8}, {58, 30});
    pill->setShadow({0, 0, 0, 0.25f}, {0, -2}, 5);
    pill->setRaycastTarget(false);
    engine::Text* left = UiFactory::label(&pill->transform(), TilesLeft::kButtonLabel, "", 22, {0.25f, 0.22f, 0.26f, 1});
    left->setBold(true);
    UiFactory::rect(left)->stretch();

    auto* change = root->addComponent<buttontochange>();
    engine::Ref<buttontochange> target = change;
    button->onClick.addListener([target] {
        if (target) target->changediamond();
    });
    return root;
}

void buildPalette(GameObject& canvas) {
    engine::ScrollRect* scroll = UiFactory::scrollView(&canvas.transform(), "Scrollbar");
    engine::RectTransform* sr = UiFactory::rect(scroll);
    sr->setAnchors({0, 0}, {1, 0});
    sr->setPivot({0.5f, 0});
    sr->setSizeDelta({0, kPaletteHeight});
    sr->setAnchoredPosition({0, 0});
    auto* backdrop = scroll->gameObject()->getComponent<engine::Image>();
    backdrop->setColor({1.0f, 1.0f, 1.0f, 0.92f});
    backdrop->setCornerRadius(36);
    backdrop->setShadow({0, 0, 0, 0.2f}, {0, 4}, 18);
    scroll->setHorizontal(true);
    scroll->setVertical(false);

    engine::RectTransform* content = scroll->content();
    content->gameObject()->setName("container");
    content->setAnchors({0, 0}, {0, 1});
    content->setPivot({0, 0.5f});
    content->setSizeDelta({0, 0});
    content->setAnchoredPosition({0, 0});
    if (auto* fitter = content->gameObject()->getComponent<engine::ContentSizeFitter>()) fitter->setFit(true, false);
    auto* row = content->gameObject()->addComponent<engine::HorizontalLayoutGroup>();
    row->setSpacing(18);
    row->setPadding({24, 24, 24, 24});
    row->setChildControlSize(false, false);
    row->setChildForceExpand(false, false);
    row->setChildAlignment(engine::ChildAlignment::MiddleLeft);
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

std::string pictureFingerprint(const Picture& picture) {
    std::vector<std::string> palette;
    for (const Picture::Colour& c : picture.colours()) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02X%02X%02X", c.r, c.g, c.b);
        palette.emplace_back(hex);
    }
    std::string grid;
    grid.reserve(static_cast<size_t>(picture.width() * picture.height()) * 2);
    for (int row = 0; row < picture.height(); ++row)
        for (int col = 0; col < picture.width(); ++col) grid += Picture::tileName(picture.cell(col, row)) + ",";
    return BoardProgress::fingerprintOf(picture.width(), picture.height(), palette, grid);
}

BoardGrid boardGrid(const Picture& picture) { return BoardGrid(picture.width(), picture.height()); }

engine::SceneBuild buildBoardScene(engine::Scene&, const Picture& picture) {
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
        gemMaterials.push_back(Material::create(std::to_string(k), gemColours[static_cast<size_t>(k - 1)], MaterialKind::Gem));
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
    pen->addComponent<penmovement>();
    GameObject* tip = GameObject::create("pen tip", &pen->transform());
    tip->transform().setLocalPosition({0.0f, raycastingtoboard::kRestHeight, 0.0f});
    tip->transform().setLocalScale(glm::vec3(BoardArt::tipScale()));
    auto* ray = tip->addComponent<raycastingtoboard>();
    ray->diamond = diamond;
    ray->materialsfordiamonds = gemMaterials;
    BoardArt::addPenModel(*pen);

    GameObject* colors = GameObject::create("colors");
    auto* board = colors->addComponent<namer>();
    GameObject* numbered = GameObject::create("tiles", &colors->transform());
    GameObject* background = GameObject::create("background", &colors->transform());
    co_yield 0.05f;

    const engine::MeshPtr tileMesh = BoardArt::tileMesh();
    const glm::quat faceUp = glm::angleAxis(glm::radians(180.0f), glm::vec3(1, 0, 0));
    const int total = picture.width() * picture.height();
    int made = 0;
    for (int row = 0; row < picture.height(); ++row) {
        for (int col = 0; col < picture.width(); ++col) {
            const Picture::Cell& cell = picture.cell(col, row);
            MaterialPtr mat = cell.isColour() ? tileMaterials[static_cast<size_t>(cell.colour - 1)]
                                              : (cell.kind == Picture::Cell::Kind::White ? white : emptyboard);
            GameObject* tile = GameObject::create(mat->name(), cell.isColour() ? &numbered->transform()
                                                                                : &background->transform());
            tile->setTag("block");
            engine::Transform& t = tile->transform();
            t.setLocalPosition({grid.centreX(col), 0.0f, grid.centreZ(row)});
            t.setLocalRotation(faceUp);
            t.setLocalScale(glm::vec3(BoardArt::kTileWidth, BoardArt::kTileScaleY, BoardArt::kTileWidth) * art);
            tile->addComponent<MeshRenderer>(tileMesh, mat);
            auto* box = tile->addComponent<engine::BoxCollider>();
            box->setCenter({0.0f, -BoardArt::kTileFaceLocal + BoardArt::kTileThicknessLocal * 0.5f, 0.0f});
            // The collider fills the whole cell, seams included, so a drag along a seam still paints.
            const float fill = BoardGrid::kArtPitch / BoardArt::kTileWidth;
            box->setSize({fill, BoardArt::kTileThicknessLocal, fill});
            if (++made % kTilesPerSlice == 0) co_yield 0.05f + 0.8f * static_cast<float>(made) / total;
        }
    }

    {
        GameObject* decor = GameObject::create("decor");
        BoardArt::addBacking(decor->transform(), grid.minX(), grid.maxX(), grid.minZ(), grid.maxZ(), art);
    }

    GameObject* canvas = UiFactory::canvas("Canvas");
    buildPalette(*canvas);
    board->button = makePaletteButtonTemplate(&templates->transform());
    auto* numbers = UiFactory::object(&canvas->transform(), "tile numbers");
    UiFactory::rect(numbers)->stretch();
    numbers->transform().setSiblingIndex(0);
    numbers->addComponent<TileNumbers>();
    std::vector<glm::vec4> colours;
    for (int k = 1; k <= n; ++k) colours.push_back(colourOf(picture.colour(k)));
    colors->addComponent<BoardLook>(tileMaterials, colours);

    // The tiles left on the whole board, at the top.
    engine::Image* leftPill = UiFactory::image(&canvas->transform(), "tiles left", {1.0f, 1.0f, 1.0f, 0.9f}, 26);
    UiFactory::rect(leftPill)->place({0.5f, 1.0f}, {0, -52}, {200, 56});
    leftPill->setShadow({0, 0, 0, 0.18f}, {0, -3}, 10);
    leftPill->setRaycastTarget(false);
    engine::Text* gemIcon = UiFactory::label(&leftPill->transform(), "gem", "\u25C6", 30, {0.85f, 0.3f, 0.45f, 1});
    UiFactory::rect(gemIcon)->place({0, 0.5f}, {34, 0}, {40, 50});
    engine::Text* count = UiFactory::label(&leftPill->transform(), "count", "", 32, {0.25f, 0.22f, 0.26f, 1});
    count->setBold(true);
    UiFactory::rect(count)->stretch({50, 0, 14, 0});
    count->gameObject()->addComponent<TilesLeft>();

    // Shown at load; the pen tip hides it at once and the win sequence shows it.
    GameObject* win = UiFactory::object(&canvas->transform(), "win");
    UiFactory::rect(win)->stretch();

    // Last, so that it starts after the board: keeps the painting and puts it back on opening.
    GameObject* progress = GameObject::create(BoardProgress::kObjectName);
    progress->addComponent<BoardProgress>(pictureFingerprint(picture));
    co_yield 1.0f;
}

void registerBoardScenes() {
    GameTheme::install();
    for (const auto& entry : PictureLibrary::all()) {
        PictureResult loaded = PictureLibrary::load(entry.name);
        if (!loaded) {
            engine::Log::error("picture " + loaded.error.text() + "; scene " + entry.name + " is left out");
            continue;
        }
        auto picture = std::make_shared<Picture>(std::move(*loaded.picture));
        engine::SceneManager::registerScene(entry.name, [picture](engine::Scene& s) { return buildBoardScene(s, *picture); });
    }
}

} // namespace game
