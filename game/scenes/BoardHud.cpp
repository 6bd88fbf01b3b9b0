#include "game/scenes/BoardHud.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "game/board/BoardCamera.h"
#include "game/board/CameraMovement.h"
#include "game/board/levelnum.h"
#include "game/effects/CoinManager.h"
#include "game/effects/FinishCelebration.h"
#include "game/levels/LevelPill.h"
#include "game/levels/UI.h"
#include "game/scenes/HudArt.h"
#include "game/scenes/ProgressDisplay.h"
#include "game/scenes/WinPanel.h"
#include "game/lookup/SceneSearch.h"
#include "game/theme/HexColour.h"

namespace game {

namespace {

using engine::GameObject;
using engine::HorizontalAlign;
using engine::UiNode;
using engine::UiTone;
namespace ui = engine::ui;

constexpr float kRefWidth = 720.0f;
constexpr float kRefHeight = 1280.0f;
// Height of the palette strip at the bottom and the row of actions just above it.
constexpr float kPaletteHeight = 190.0f;
constexpr float kActionRowY = kPaletteHeight + 18.0f;
constexpr float kLevelNumberMinSize = 18.0f;
constexpr float kActionHeight = 92.0f;

/// A white pill with a soft shadow.
UiNode pill(std::string name) {
    return ui::image(std::move(name))
        .color({1, 1, 1, 0.94f})
        .radius(36)
        .shadow({0.24f, 0.12f, 0.3f, 0.18f}, {0, -4}, 12);
}

/// The HUD's widgets, each a direct child of "Canvas" (the game looks "ad2Bubble" and
/// "douyin/shareBtn" up from there).
std::vector<UiNode> hudNodes() {
    return {
        // Top bar: back and the level on the left, the charges and the next level on the right.
        ui::button("backBtn")
            .bind(&UI::backBtn)
            .text("‹")
            .fontSize(64)
            .color({1, 1, 1, 0.94f})
            .textTone(UiTone::Text)
            .radius(44)
            .topLeft(24, 30, 88, 88),
        pill("LevelPill")
            .passThrough()
            .topLeft(124, 38, 134, 72)
            .children({
                ui::label("LevelWord")
                    .key("hud.level")
                    .fontSize(22)
                    .textTone(UiTone::MutedText)
                    .align(HorizontalAlign::Left)
                    .topLeft(16, 0, 70, 72),
                // One line that shrinks to fit: a bonus board shows "Vip" and its number here.
                ui::label("LevelNumber")
                    .text("")
                    .fontSize(36)
                    .bold()
                    .wrap(false)
                    .textTone(UiTone::Primary)
                    .align(HorizontalAlign::Left)
                    .topLeft(78, 0, 56, 72)
                    .bestFit(kLevelNumberMinSize)
                    .controller<levelnum>()
                    .bind(&levelnum::levelnumbertext),
            })
            .controller<LevelPill>(),
        pill("Counter")
            .passThrough()
            .at({1, 1}, {-24, -38}, {172, 72})
            .children({
                // Pivot in the middle: the coins land centred on it.
                ui::image("coinIcon")
                    .passThrough()
                    .place({{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {40, 0}, {56, 56}})
                    .sprite(HudArt::coin()),
                ui::label("autoCountText")
                    .text("1")
                    .fontSize(38)
                    .bold()
                    .textTone(UiTone::Text)
                    .align(HorizontalAlign::Left)
                    .at({0, 0.5f}, {80, 0}, {84, 72}),
            }),
        ui::button("nextBtn")
            .key("hud.next")
            .tone(UiTone::Success)
            .fontSize(26)
            .radius(32)
            .at({1, 1}, {-24, -124}, {172, 64})
            .onClick("nextlevel"),

        // Actions above the palette: auto-fill with its hint, the content feed, the video.
        ui::button("autoBtn")
            .bind(&UI::autoBtn)
            .key("hud.auto")
            .tone(UiTone::Primary)
            .fontSize(30)
            .radius(30)
            .at({0, 0}, {24, kActionRowY}, {176, kActionHeight})
            .children({
                ui::image("icon_advideo2")
                    .passThrough()
                    .at({1, 1}, {14, 18}, {52, 52})
                    .inactive()
                    .sprite(HudArt::video())
                    .bind(&UI::icon_advideo2),
            }),
        ui::image("ad2Bubble")
            .color({1, 1, 1, 0.97f})
            .radius(24)
            .passThrough()
            .shadow({0.24f, 0.12f, 0.3f, 0.2f}, {0, -3}, 10)
            .outline(hex(0xFF6B8B, 0.5f), 3)
            .at({0, 0}, {212, kActionRowY + 6}, {226, kActionHeight - 12})
            .children({
                ui::image("Pointer")
                    .color({1, 1, 1, 1})
                    .radius(4)
                    .passThrough()
                    .at({0, 0.5f}, {-9, 0}, {18, 18})
                    .rotation(45),
                ui::label("auto2Text")
                    .key("hud.autoHint")
                    .fontSize(22)
                    .textTone(UiTone::Text)
                    .wrap(true)
                    .stretch({14, 4, 10, 4}),
                ui::label("adx2")
                    .key("hud.videoHint")
                    .fontSize(22)
                    .textTone(UiTone::Primary)
                    .wrap(true)
                    .stretch({14, 4, 10, 4})
                    .inactive(),
            }),
        ui::button("kanBtn")
            .bind(&UI::kanBtn)
            .text("")
            .color({1, 1, 1, 0.94f})
            .radius(30)
            .at({1, 0}, {-200, kActionRowY}, {92, kActionHeight})
            // The icon is the button's first child (ahead of its empty label).
            .children(
                {ui::image("icon").passThrough().stretch({12, 12, 12, 12}).sprite(HudArt::feed()).firstSibling()}),
        ui::button("videoAdBtn")
            .bind(&UI::videoAdBtn)
            .text("")
            .tone(UiTone::Accent)
            .radius(30)
            .at({1, 0}, {-24, kActionRowY}, {164, kActionHeight})
            .children({
                ui::image("icon").passThrough().at({0, 0.5f}, {10, 0}, {50, 50}).sprite(HudArt::video()),
                ui::label("text_hdjl")
                    .key("hud.video")
                    .fontSize(25)
                    .bold()
                    .wrap(false)
                    .textTone(UiTone::OnColor)
                    .stretch({58, 0, 4, 0})
                    .bind(&UI::text_hdjl),
                ui::label("text_yff")
                    .key("hud.claimed")
                    .fontSize(22)
                    .bold()
                    .wrap(false)
                    .textTone(UiTone::OnColor)
                    .stretch({58, 0, 4, 0})
                    .inactive()
                    .bind(&UI::text_yff),
            }),

        // The short-video channel's own controls; the follow, shortcut and invite actions
        // belong to that platform too.
        ui::column("douyin", 14)
            .bind(&UI::douyin)
            .topLeft(24, 140, 176, 4 * 64 + 3 * 14)
            .children({
                ui::button("shareBtn")
                    .bind(&UI::shareBtn)
                    .key("hud.share")
                    .tone(UiTone::Secondary)
                    .fontSize(24)
                    .preferred(176, 64),
                ui::button("followBtn")
                    .bind(&UI::followBtn)
                    .key("hud.follow")
                    .tone(UiTone::Secondary)
                    .fontSize(24)
                    .preferred(176, 64),
                ui::button("shortcutBtn")
                    .bind(&UI::shortcutBtn)
                    .key("hud.shortcut")
                    .tone(UiTone::Secondary)
                    .fontSize(24)
                    .preferred(176, 64),
                ui::button("inviteBtn")
                    .bind(&UI::inviteBtn)
                    .key("hud.invite")
                    .tone(UiTone::Secondary)
                    .fontSize(24)
                    .preferred(176, 64),
            }),
        ui::button("levelCompletedBtn")
            .bind(&UI::levelCompletedBtn)
            .key("win.title")
            .tone(UiTone::Success)
            .at({0.5f, 1}, {0, -140}, {420, 72})
            .inactive(),
        // Coins granted by a reward start from the middle of the screen.
        ui::object("coinStartPos").bind(&UI::coinStartPos).passThrough().at({0.5f, 0.5f}, {0, 0}, {72, 72}),
    };
}

UiNode tipNode() {
    return ui::image("tip")
        .bind(&UI::tip)
        .color({0.23f, 0.2f, 0.32f, 0.0f})
        .radius(36)
        .passThrough()
        .at({0.5f, 0.5f}, {0, 120}, {560, 110})
        .inactive()
        .children({
            ui::label("tip_text")
                .key("hud.tipLocked")
                .fontSize(30)
                .bold()
                .textColor({1, 1, 1, 0})
                .wrap(true)
                .stretch({24, 8, 24, 8}),
        });
}

/// The coin fly: a layer over everything on the canvas that the coins fly in, a hidden coin
/// template, and the manager; the coins land on the charge counter.
void buildCoinFly(GameObject& canvas, engine::UiBuild& counter) {
    UiNode layer = ui::object("coinFly")
                       .stretch()
                       .controller<CoinManager>()
                       .bind(&CoinManager::animationContainer)
                       .set(&CoinManager::animationDuration, 0.8f)
                       .set(&CoinManager::delayBetweenCoins, 0.16f)
                       .children({
                           ui::object("coinTemplates")
                               .inactive()
                               .children({
                                   ui::image("coin")
                                       .passThrough()
                                       .at({0.5f, 0.5f}, {0, 0}, {72, 72})
                                       .sprite(HudArt::coin())
                                       .bind(&CoinManager::coinTemplate),
                               }),
                       });
    engine::UiBuild built =
        engine::UiBuilder("BoardHud", engine::UiTheme::standard()).build(&canvas.transform(), layer);
    auto* coins = built.root->getComponent<CoinManager>();
    coins->coinsText = counter.get<engine::Text>("autoCountText");
    coins->animateTo = counter.get<engine::RectTransform>("coinIcon");
}

} // namespace

bool BoardHud::tileBounds(GameObject& colors, glm::vec3& lo, glm::vec3& hi) {
    lo = glm::vec3(std::numeric_limits<float>::max());
    hi = glm::vec3(std::numeric_limits<float>::lowest());
    engine::Transform& root = colors.transform();
    for (int g = 0; g < root.childCount(); ++g) {
        engine::Transform& group = *root.child(g);
        for (int i = 0; i < group.childCount(); ++i) {
            auto* r = group.child(i)->gameObject()->getComponent<engine::MeshRenderer>();
            if (!r || !r->mesh()) continue;
            const glm::mat4& m = r->transform().localToWorld();
            const glm::vec3 a = r->mesh()->boundsMin(), b = r->mesh()->boundsMax();
            for (int k = 0; k < 8; ++k) {
                glm::vec3 corner(k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z);
                glm::vec3 w(m * glm::vec4(corner, 1.0f));
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
        }
    }
    return lo.x <= hi.x;
}

namespace {

glm::mat4 viewFrom(glm::vec3 position, glm::quat rotation) {
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) *
           glm::inverse(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation));
}

/// The tiles' box in normalised device coordinates (y up) seen through viewProj.
void boxNdc(const glm::mat4& viewProj, glm::vec3 lo, glm::vec3 hi, glm::vec2& nlo, glm::vec2& nhi) {
    nlo = glm::vec2(1e9f);
    nhi = glm::vec2(-1e9f);
    for (int k = 0; k < 8; ++k) {
        glm::vec4 c = viewProj * glm::vec4(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z, 1.0f);
        glm::vec2 ndc = glm::vec2(c) / std::max(c.w, 1e-4f);
        nlo = glm::min(nlo, ndc);
        nhi = glm::max(nhi, ndc);
    }
}

glm::vec2 windowSize() {
    const glm::ivec2 s = engine::Renderer::current().screenSize();
    return {static_cast<float>(std::max(s.x, 1)), static_cast<float>(std::max(s.y, 1))};
}

/// Sets the camera's flight end for the pose the camera holds and the window it draws in,
/// until the flight starts (the board's camera places itself in its own late update, so this
/// one, added after it, plans from where the camera is this frame). The frame the flight is
/// first seen it plans once more from where the camera is then: the last gem may have been set
/// after the board's camera moved the view that frame (following the pen, gliding back from a
/// close-up), and a plan made a frame early would land beside the band. A window resized during
/// the flight plans the end anew from where the camera is; one resized after the landing moves
/// the landed camera so that the picture fills the new band. During the flight, the
/// turn towards straight down would carry the board's far edge up past the top bar long before
/// the camera has climbed (it turns five times faster than it moves): the lens shifts the image
/// down just enough to keep that edge under the bar, and lets go as the camera comes over the
/// board, so that the landed view is the planned one, unshifted.
class FlightPlan final : public engine::Behaviour {
    GM_COMPONENT(FlightPlan)
public:
    FlightPlan() = default;
    FlightPlan(glm::vec3 lo, glm::vec3 hi) : lo_(lo), hi_(hi) {}

protected:
    void start() override { plan(); }
    void lateUpdate() override {
        auto* flight = gameObject()->getComponent<CameraMovement>();
        if (!flight) return;
        if (flight->move && !flown_) {
            flown_ = true;
            setOff(*flight);
        } else if (flown_ && windowSize() != window_) {
            window_ = windowSize();
            if (flight->move) flight->toploction = BoardHud::flightEnd(lo_, hi_, *gameObject(), window_);
            else reframe(*flight);
        }
        if (flown_) keepUnderBar(flight->move);
        else plan();
    }

private:
    void plan() {
        auto* flight = gameObject()->getComponent<CameraMovement>();
        if (!flight || flight->move) return;
        const glm::vec2 window = windowSize();
        const engine::Transform& t = gameObject()->transform();
        if (planned_ && window == window_ && t.position() == from_ && t.rotation() == turn_) return;
        planned_ = true;
        window_ = window;
        from_ = t.position();
        turn_ = t.rotation();
        flight->toploction = BoardHud::flightEnd(lo_, hi_, *gameObject(), window);
    }

    void setOff(CameraMovement& flight) {
        window_ = windowSize();
        flight.toploction = BoardHud::flightEnd(lo_, hi_, *gameObject(), window_);
        // A close-up leaves the clip planes fitted to a camera near the board: the landed view
        // sees all of it from above.
        if (auto* cam = gameObject()->getComponent<engine::Camera>()) {
            const float reach = glm::length(flight.toploction - (lo_ + hi_) * 0.5f) + glm::length(hi_ - lo_);
            cam->setFarClipPlane(std::max(cam->farClipPlane(), reach * 4.0f + 50.0f));
        }
    }

    void reframe(CameraMovement& flight) {
        engine::Transform& t = gameObject()->transform();
        const glm::vec3 at = BoardHud::fitFrom(lo_, hi_, *gameObject(), window_, t.rotation());
        t.setPosition(at);
        flight.toploction = at;
    }

    void keepUnderBar(bool flying) {
        auto* cam = gameObject()->getComponent<engine::Camera>();
        if (!cam) return;
        cam->setLensShift(glm::vec2(0.0f));
        if (!flying) return;
        const glm::vec2 window = windowSize();
        const engine::Transform& t = gameObject()->transform();
        glm::vec2 nlo, nhi;
        boxNdc(cam->projectionMatrix(window.x / window.y) * viewFrom(t.position(), t.rotation()), lo_, hi_, nlo, nhi);
        const float bar = 1.0f - 2.0f * BoardHud::pictureBand(window).bar / window.y;
        if (nhi.y > bar) cam->setLensShift({0.0f, bar - nhi.y});
    }

    glm::vec3 lo_{0.0f}, hi_{0.0f};
    bool planned_ = false;
    bool flown_ = false;
    glm::vec2 window_{0.0f};
    glm::vec3 from_{0.0f};
    glm::quat turn_{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace

BoardHud::Band BoardHud::pictureBand(glm::vec2 window) {
    const float r = std::min(window.x / kRefWidth, window.y / kRefHeight);
    Band b;
    b.bar = BoardCamera::kTopMargin * r;
    b.top = kPictureTop * r;
    b.bottom = window.y - (WinPanel::kBottom + WinPanel::kHeight + WinPanel::kRibbonRise + kPictureGap) * r;
    b.side = kPictureSide * r;
    return b;
}

glm::vec3 BoardHud::overheadPosition(glm::vec3 lo, glm::vec3 hi, float fieldOfViewDegrees, float aspect) {
    const float halfV = std::tan(glm::radians(fieldOfViewDegrees * 0.5f));
    const float halfH = halfV * aspect;
    const glm::vec2 window(kRefHeight * aspect, kRefHeight);
    const Band b = pictureBand(window);
    // The band's share of the screen height, and how far its middle sits above the screen's.
    const float band = (b.bottom - b.top) / window.y;
    const float raise = (window.y * 0.5f - (b.top + b.bottom) * 0.5f) / (window.y * 0.5f);
    const float width = (hi.x - lo.x), depth = (hi.z - lo.z);
    // Height above the tiles' top at which the picture fits the band's height and the
    // screen's width (less the side edges).
    const float byWidth = width * 0.5f / (halfH * (1.0f - 2.0f * b.side / window.x));
    const float byDepth = depth * 0.5f / (halfV * band);
    const float h = std::max(byWidth, byDepth);
    // Looking straight down the screen's top is the far side (+Z): to show the picture above
    // the screen's middle, the camera sits nearer.
    const glm::vec3 centre = (lo + hi) * 0.5f;
    return {centre.x, hi.y + h, centre.z - raise * halfV * h};
}

namespace {

/// The camera position above lo..hi from which the picture fills the band of `window`, seen
/// with the rotation `turnAt(position)` gives for a camera ending there.
template <class TurnAt>
glm::vec3 fitBand(glm::vec3 lo, glm::vec3 hi, GameObject& camera, glm::vec2 window, TurnAt turnAt) {
    auto* cam = camera.getComponent<engine::Camera>();
    const float fov = cam ? cam->fieldOfView() : 45.0f;
    const float aspect = window.x / window.y;
    const glm::mat4 proj =
        cam ? cam->projectionMatrix(aspect) : glm::perspective(glm::radians(fov), aspect, 0.3f, 1000.0f);
    const BoardHud::Band b = BoardHud::pictureBand(window);
    auto ndcY = [&](float fromTop) { return 1.0f - 2.0f * fromTop / window.y; };
    const float top = ndcY(b.top), bottom = ndcY(b.bottom);
    const float across = 1.0f - 2.0f * b.side / window.x;
    const float halfV = std::tan(glm::radians(fov * 0.5f));
    glm::vec3 end = BoardHud::overheadPosition(lo, hi, fov, aspect);
    for (int i = 0; i < 16; ++i) {
        const glm::quat landed = turnAt(end);
        glm::vec2 nlo, nhi;
        boxNdc(proj * viewFrom(end, landed), lo, hi, nlo, nhi);
        const float h = end.y - hi.y;
        const float grow = std::max((nhi.y - nlo.y) / (top - bottom), (nhi.x - nlo.x) / (2.0f * across));
        const float lift = ((top + bottom) - (nhi.y + nlo.y)) * 0.5f; // > 0: the picture sits too low
        end.z -= lift * halfV * h;
        end.x -= (nhi.x + nlo.x) * 0.5f * halfV * aspect * h;
        end.y = hi.y + h * grow;
    }
    return end;
}

} // namespace

glm::vec3 BoardHud::flightEnd(glm::vec3 lo, glm::vec3 hi, GameObject& camera, glm::vec2 window) {
    const glm::vec3 start = camera.transform().position();
    const glm::quat startRot = camera.transform().rotation();
    // The turn stops with the move, so a short flight lands a little short of straight down:
    // fit the picture to the band as the camera will see it when it lands.
    return fitBand(lo, hi, camera, window,
                   [&](glm::vec3 end) { return CameraMovement::landingRotation(start, startRot, end); });
}

glm::vec3 BoardHud::fitFrom(glm::vec3 lo, glm::vec3 hi, GameObject& camera, glm::vec2 window, glm::quat rotation) {
    return fitBand(lo, hi, camera, window, [&](glm::vec3) { return rotation; });
}

void BoardHud::build(GameObject& canvas, GameObject& camera, GameObject& colors, GameObject& penTip) {
    glm::vec3 lo(-1.0f, 0.0f, -1.0f), hi(1.0f, 0.0f, 1.0f);
    tileBounds(colors, lo, hi);
    build(canvas, camera, penTip, lo, hi);
}

void BoardHud::build(GameObject& canvas, GameObject& camera, GameObject& penTip, glm::vec3 lo, glm::vec3 hi) {
    auto* hud = canvas.addComponent<UI>();
    engine::UiBuilder builder("BoardHud", engine::UiTheme::standard());
    builder.controller(hud);
    engine::UiBuild counter;
    for (const UiNode& n : hudNodes()) {
        engine::UiBuild built = builder.build(&canvas.transform(), n);
        if (n.name() == "Counter") counter = built;
    }
    // The finish's burst of gems, under the level-complete card.
    builder.build(&canvas.transform(), ui::object("celebration").stretch().controller<FinishCelebration>());
    builder.build(&canvas.transform(), WinPanel::node());
    builder.build(&canvas.transform(), tipNode());
    buildCoinFly(canvas, counter);
    // The next-level load shows the same progress display as the level select's tiles.
    builder.build(&canvas.transform(),
                  ProgressDisplay::node("loading", &UI::loading, &UI::loading_ani, &UI::progress_Text));
    hud->penTip = &penTip;
    hud->kanBtn_down = HudArt::feedDown();

    // The end pose is set when the scene starts, once the board's camera has framed the board.
    camera.addComponent<CameraMovement>(overheadPosition(lo, hi, 45.0f, kRefWidth / kRefHeight));
    camera.addComponent<FlightPlan>(lo, hi);
}

} // namespace game
