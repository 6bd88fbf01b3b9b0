// How painting feels under a real drag, through the headless runner's input events at 60
// frames a second in a 540 x 960 window, for the rules' pen and for "Pen under the pointer":
//   BM_Drag: a straight drag across the board's middle at 50 to 1,000 px/s on level 1, level 30
//     and a 96 x 72 own picture; pen_ratio = the pen tip's way on screen / the pointer's, and
//     missed = open tiles of the current number under the pointer's path left unpainted.
//   BM_FinishLevelOne: a scripted player presses each number and sweeps its rows (the rules'
//     pen steered as fast as it keeps up, the pointer pen dragged at 600 px/s); seconds of play
//     until the picture is complete.
// Run: build/release/bench/feel_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/InputState.h"
#include "game/board/BoardGrid.h"
#include "game/board/penmovement.h"
#include "game/board/raycastingtoboard.h"
#include "game/scenes/BoardArt.h"
#include "game/scenes/BoardScene.h"
#include "game/picture/PictureLibrary.h"
#include "game/scenes/SceneTable.h"
#include "support/BoardDriver.h"

namespace {

constexpr glm::ivec2 kWindow{540, 960};
constexpr float kFps = 60.0f;
const char* const kOwn = "FeelMine96x72";

/// A 96 x 72 picture of twelve colours in soft waves, like an imported photo.
std::shared_ptr<const game::Picture> ownPicture() {
    static std::shared_ptr<const game::Picture> picture = [] {
        std::string text = "title: Waves\n";
        const char* hex[12] = {"#2E4057", "#66A182", "#CAFFB9", "#AEF78E", "#C0D461", "#8D6A9F",
                               "#DDA448", "#BB342F", "#F4E9CD", "#9DBEBB", "#468189", "#77ACA2"};
        for (int k = 0; k < 12; ++k)
            text += "colour: " + std::to_string(k + 1) + " " + char('a' + k) + " " + hex[k] + "\n";
        text += "grid:\n";
        for (int r = 0; r < 72; ++r) {
            for (int c = 0; c < 96; ++c) {
                const float v = std::sin(c * 0.11f) + std::cos(r * 0.13f) + std::sin((c + r) * 0.05f);
                text += char('a' + std::clamp(static_cast<int>((v + 3.0f) / 6.0f * 12.0f), 0, 11));
            }
            text += "\n";
        }
        auto parsed = game::Picture::parse(text, kOwn);
        return std::make_shared<const game::Picture>(*parsed.picture);
    }();
    return picture;
}

std::shared_ptr<const game::Picture> pictureOf(const std::string& board) {
    if (board == kOwn) return ownPicture();
    auto loaded = game::PictureLibrary::load(board);
    return std::make_shared<const game::Picture>(*loaded.picture);
}

void registerScenes() {
    static bool done = false;
    if (done) return;
    done = true;
    game::SceneTable::registerAll();
    engine::SceneManager::registerScene(kOwn, [](engine::Scene& s) { return game::buildBoardScene(s, ownPicture()); });
}

/// The board point under a window pixel, on the tiles' faces.
glm::vec3 underPixel(glm::vec2 pixel, float faceY) {
    const engine::CameraRay ray = engine::Camera::main()->screenPointToRay(pixel);
    const float along = (faceY - ray.origin.y) / ray.direction.y;
    return ray.origin + ray.direction * along;
}

struct Drag {
    double ratio = 0;
    int missed = 0;
    int onPath = 0;
};

/// One straight drag across the middle of the board at `pxPerSecond`.
Drag drag(const std::string& board, bool underPointer, float pxPerSecond) {
    registerScenes();
    const auto picture = pictureOf(board);
    const game::BoardGrid grid = game::boardGrid(*picture);
    testing_board::BoardDriver s(board, kWindow);
    engine::find("pen")->getComponent<game::penmovement>()->underPointer = underPointer;
    auto* tip = game::raycastingtoboard::inScene();
    const float faceY = game::BoardArt::tileFaceHeight() * grid.scale();
    auto tipOnFace = [&] {
        const glm::vec3 t = s.tip()->transform().position();
        return s.onScreen({t.x, faceY, t.z});
    };
    // Along the row holding the most tiles of the current number, from a fifth of the board's
    // width in from its left edge to a fifth in from the right.
    int fullest = grid.rows() / 2, most = -1;
    for (int row = 0; row < picture->height(); ++row) {
        int n = 0;
        for (int col = picture->width() / 5; col < picture->width() * 4 / 5; ++col)
            n += picture->cell(col, row).isColour() && picture->cell(col, row).colour == tip->presentdiamond;
        if (n > most) most = n, fullest = row;
    }
    const float z = grid.centreZ(fullest);
    const glm::vec2 from = s.onScreen({grid.minX() + (grid.maxX() - grid.minX()) * 0.2f, faceY, z});
    const glm::vec2 to(s.onScreen({grid.maxX() - (grid.maxX() - grid.minX()) * 0.2f, faceY, z}).x, from.y);
    // Grab the rules' pen where it is drawn and bring it to the start slowly, as a player would.
    if (!underPointer) {
        s.down(glm::ivec2(tipOnFace()));
        // By the near edge, then up to the start, so that the way there leaves the path's row
        // as it was.
        const glm::vec3 start = underPixel(from, faceY);
        s.steerTipTo({start.x, start.y, grid.minZ() + grid.pitch() * 0.5f}, grid.pitch() * 0.1f, 2);
        s.steerTipTo(start, grid.pitch() * 0.1f, 2);
        s.up(s.pointer());
    }
    // The open tiles of the current number under the pointer's path.
    const std::string number = std::to_string(tip->presentdiamond);
    std::map<std::pair<int, int>, engine::GameObject*> byCell;
    engine::Transform* tiles = engine::find("colors")->transform().find("tiles");
    for (int i = 0; i < tiles->childCount(); ++i) {
        engine::GameObject* t = tiles->child(i)->gameObject();
        const glm::vec3 c = t->transform().position();
        byCell[{static_cast<int>(std::floor((c.x - grid.minX()) / grid.pitch())),
                static_cast<int>(std::floor((grid.maxZ() - c.z) / grid.pitch()))}] = t;
    }
    std::set<engine::GameObject*> path;
    for (float x = from.x; x <= to.x; x += 0.5f) {
        const glm::vec3 p = underPixel({x, from.y}, faceY);
        auto found = byCell.find({static_cast<int>(std::floor((p.x - grid.minX()) / grid.pitch())),
                                  static_cast<int>(std::floor((grid.maxZ() - p.z) / grid.pitch()))});
        if (found != byCell.end() && found->second->name() == number && found->second->compareTag("block"))
            path.insert(found->second);
    }
    // The drag: the pointer from `from` to `to` at the speed, one step a frame.
    s.run.input().feedPointerDown(from);
    s.step();
    const glm::vec2 tipFrom = tipOnFace();
    const float perFrame = pxPerSecond / kFps;
    for (float x = from.x; x < to.x;) {
        x = std::min(to.x, x + perFrame);
        s.run.input().feedPointerMove({x, from.y});
        s.step();
    }
    s.run.input().feedPointerUp(to);
    s.step();
    Drag out;
    out.ratio = glm::distance(tipOnFace(), tipFrom) / glm::distance(to, from);
    out.onPath = static_cast<int>(path.size());
    for (engine::GameObject* t : path) out.missed += t->compareTag("block") ? 1 : 0;
    return out;
}

void BM_Drag(benchmark::State& state, const std::string& board, bool underPointer) {
    const float speed = static_cast<float>(state.range(0));
    Drag d;
    for (auto _ : state) d = drag(board, underPointer, speed);
    state.counters["px_per_s"] = speed;
    state.counters["pen_ratio"] = d.ratio;
    state.counters["missed"] = d.missed;
    state.counters["on_path"] = d.onPath;
}

void speeds(benchmark::internal::Benchmark* b) {
    for (int v : {50, 100, 200, 400, 700, 1000}) b->Arg(v);
    b->Iterations(1)->Unit(benchmark::kMillisecond);
}

/// Seconds of play for a scripted player to finish level 1.
double finishLevelOne(bool underPointer) {
    registerScenes();
    const auto picture = pictureOf("level1");
    const game::BoardGrid grid = game::boardGrid(*picture);
    testing_board::BoardDriver s("level1", kWindow);
    engine::find("pen")->getComponent<game::penmovement>()->underPointer = underPointer;
    auto* tip = game::raycastingtoboard::inScene();
    const float faceY = game::BoardArt::tileFaceHeight() * grid.scale();
    const int start = s.frame();
    // The fastest drag the rules' pen follows one to one (under the axes' cap).
    const glm::vec2 zoom = s.run.input().viewZoom();
    const float perPixel = engine::InputState::kAxisSensitivity / s.run.input().referenceScale() / zoom.x;
    const int steady = std::max(1, static_cast<int>(0.28f / perPixel));
    const float y = s.tip()->transform().position().y;
    for (int k = 1; k <= picture->colourCount() && s.tip() && tip->count < tip->large; ++k) {
        engine::GameObject* button = engine::find("container")->transform().child(k - 1)->gameObject();
        s.tap(glm::ivec2(engine::RectTransform::of(*button)->screenCenter()));
        if (!underPointer)
            s.down(
                glm::ivec2(s.onScreen({s.tip()->transform().position().x, faceY, s.tip()->transform().position().z})));
        for (int row = 0; row < picture->height() && s.tip() && tip->count < tip->large; ++row) {
            int first = -1, last = -1;
            for (int col = 0; col < picture->width(); ++col)
                if (picture->cell(col, row).isColour() && picture->cell(col, row).colour == k) {
                    if (first < 0) first = col;
                    last = col;
                }
            if (first < 0) continue;
            const glm::vec3 a(grid.centreX(first), faceY, grid.centreZ(row)),
                b(grid.centreX(last), faceY, grid.centreZ(row));
            if (underPointer) {
                const glm::vec2 pa = s.onScreen(a), pb = s.onScreen(b);
                s.down(glm::ivec2(glm::round(pa)));
                const int frames = std::max(1, static_cast<int>(std::ceil(glm::distance(pa, pb) / (600.0f / kFps))));
                for (int f = 1; f <= frames; ++f)
                    s.move(glm::ivec2(glm::round(glm::mix(pa, pb, static_cast<float>(f) / frames))));
                s.up(glm::ivec2(glm::round(pb)));
            } else {
                s.steerTipTo({a.x, y, a.z}, grid.pitch() * 0.25f, steady);
                s.steerTipTo({b.x, y, b.z}, grid.pitch() * 0.25f, steady);
            }
        }
        if (!underPointer && s.tip()) s.up(s.pointer());
    }
    const bool done = tip->count == tip->large;
    return done ? (s.frame() - start) / kFps : -1.0;
}

void BM_FinishLevelOne(benchmark::State& state, bool underPointer) {
    double seconds = 0;
    for (auto _ : state) seconds = finishLevelOne(underPointer);
    state.counters["seconds_of_play"] = seconds;
}

} // namespace

BENCHMARK_CAPTURE(BM_Drag, level1_rules, std::string("level1"), false)->Apply(speeds);
BENCHMARK_CAPTURE(BM_Drag, level1_pointer, std::string("level1"), true)->Apply(speeds);
BENCHMARK_CAPTURE(BM_Drag, level30_rules, std::string("level30"), false)->Apply(speeds);
BENCHMARK_CAPTURE(BM_Drag, level30_pointer, std::string("level30"), true)->Apply(speeds);
BENCHMARK_CAPTURE(BM_Drag, own96x72_rules, std::string(kOwn), false)->Apply(speeds);
BENCHMARK_CAPTURE(BM_Drag, own96x72_pointer, std::string(kOwn), true)->Apply(speeds);
BENCHMARK_CAPTURE(BM_FinishLevelOne, rules, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FinishLevelOne, pointer, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
