/*
 * Casts a ray straight down from the pen tip each frame and sets the held gem on the tile it meets
 * if that tile has the current number. Placing a gem drives the rest: the slider, the open counts,
 * the step to the next number, a new held gem and, once count reaches large, the win sequence. m1
 * is the zero-based index of the current number and presentdiamond the number itself, so the two
 * must change together. Auto-fill only steers the pen; the same ray does its painting.
 */
#include "game/board/raycastingtoboard.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "game/audio/AudioManager.h"
#include "game/state/PrefKeys.h"
#include "game/picture/PictureLibrary.h"
#include "game/state/Tool.h"
#include "game/shell/AdManager.h"
#include "game/shell/RecordManager.h"
#include "game/board/CameraMovement.h"
#include "game/lookup/SceneSearch.h"
#include "game/board/TileNumber.h"
#include "game/board/levelnum.h"
#include "game/board/penmovement.h"
#include "game/board/namer.h"

namespace game {

namespace {

void setLocalHeight(engine::Transform& t, float y) {
    glm::vec3 p = t.localPosition();
    p.y = y;
    t.setLocalPosition(p);
}

} // namespace

// Looks the tip up by name on each call and gives null if the object or its component is absent,
// so callers have to check.
raycastingtoboard* raycastingtoboard::inScene() {
    engine::GameObject* tip = engine::find("pen tip");
    return tip ? tip->getComponent<raycastingtoboard>() : nullptr;
}

void raycastingtoboard::start() {
    winpanel = engine::find("win");
    if (winpanel) winpanel->setActive(false);
    pineddiamondList.clear();
    large = static_cast<int>(materialsfordiamonds.size());
    pentip = engine::find("pen tip");
    m1 = 0;
    // The board sizes its counts and builds its palette from this number: 8 materials make 8
    // counts and 8 buttons.
    if (engine::GameObject* colors = engine::find("colors"))
        if (auto* board = colors->getComponent<namer>()) board->largenumber = large;
    insertdiamond();
}

void raycastingtoboard::insertdiamond() {
    // Without a template, a tip or a material for m1, no gem is made and the tip stays as it is.
    if (!diamond || !pentip || m1 < 0 || m1 >= static_cast<int>(materialsfordiamonds.size())) return;
    engine::GameObject* copy =
        engine::instantiate(*diamond, pentip->transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (engine::Transform* gem = copy->transform().child(0))
        if (auto* r = gem->gameObject()->getComponent<engine::MeshRenderer>())
            r->setMaterial(materialsfordiamonds[static_cast<size_t>(m1)]);
    copy->transform().setParent(&pentip->transform(), true);
    // The held gem is the tip's first child (picking a colour removes child 0).
    copy->transform().setAsFirstSibling();
    // Set after the parenting, because local values are measured from the tip.
    copy->transform().setLocalPosition(kHeldLocalPosition);
    copy->transform().setLocalScale(kHeldLocalScale);
    pineddiamond = copy;
}

void raycastingtoboard::update() {
    const glm::vec3 at = transform().position();
    engine::Transform* penT = transform().parent();
    auto* pen = penT ? penT->gameObject()->getComponent<penmovement>() : nullptr;
    // Only a continued drag in pointer mode is swept. On the frame a press begins the pen may have
    // jumped across the board, and a sweep would paint the tiles in between.
    if (pen && pen->underPointer && pen->draggedOn()) sweep(lastOrigin_, at);
    else castAndPlace();
    // Kept in every mode, so that the next sweep starts where this frame ended.
    lastOrigin_ = at;
}

bool raycastingtoboard::castAndPlace() { return castAndPlace(transform().position()); }

int raycastingtoboard::sweep(glm::vec3 from, glm::vec3 to) {
    // Height is left out, as the rays go straight down and only the distance across the board
    // matters.
    const float length = glm::distance(glm::vec2(from.x, from.z), glm::vec2(to.x, to.z));
    // Rounded up so that the casts lie no further apart than sweepStep: a length of 1 with a step
    // of 0.3 gives 4 steps, hence 5 casts 0.25 apart. The lower limit of 1 covers a pen that has
    // not moved, where 0 steps would divide by zero below.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / std::max(sweepStep, 1e-4f))));
    int set = 0;
    // The far end last, so that the ray's last hit is the tile under the tip now.
    for (int i = 0; i <= steps; ++i) {
        // Checked before every cast, so the sweep stops as soon as the tip is gone or inactive.
        if (!pentip || !pentip->activeInHierarchy()) break;
        if (castAndPlace(glm::mix(from, to, static_cast<float>(i) / static_cast<float>(steps)))) ++set;
    }
    return set;
}

bool raycastingtoboard::castAndPlace(glm::vec3 origin) {
    engine::RaycastHit hit;
    bool got = engine::Physics::raycast(origin, glm::vec3(0.0f, -1.0f, 0.0f), kRayLength, hit);
    // Remembers whatever the ray hit, even a tile that is then refused, and becomes null on a
    // miss.
    down = got ? hit.collider : nullptr;
    if (!got || !hit.collider) return false;
    engine::GameObject* tile = hit.collider->gameObject();
    // place takes this tag away, so a filled tile is refused here and a sweep that hits the same
    // tile several times fills it once.
    if (!tile->compareTag("block")) return false;
    const std::string& name = tile->name();
    if (name == "emptyboard" || name == "white") return false;
    if (TileNumber::parse(name) != presentdiamond) return false;
    place(*tile);
    return true;
}

// Carries out one placement. The order matters: the gem joins the list before the win check, and
// the current number moves on only after the slider and count of the old one are updated.
void raycastingtoboard::place(engine::GameObject& tile) {
    engine::GameObject* gem = pineddiamond.get();
    if (gem) {
        gem->transform().setParent(&tile.transform(), true);
        gem->transform().setLocalPosition(kPlacedLocalPosition);
        // Listed before checkifover can run, so the sparkles of a win include the last gem.
        pineddiamondList.emplace_back(gem);
        if (engine::Transform* sparkle = gem->transform().child(1))
            if (auto* ps = sparkle->gameObject()->getComponent<engine::ParticleSystem>()) ps->play();
    }
    startTask(downn());
    tile.setTag("Untagged");

    container = engine::find("container");
    // Palette buttons are in number order, so number 3 is child 2.
    engine::Transform* buttonT = container ? container->transform().child(presentdiamond - 1) : nullptr;
    if (buttonT) {
        engine::Transform* sliderT = buttonT->child(1);
        presenetnumberslider = sliderT ? sliderT->gameObject()->getComponent<engine::Slider>() : nullptr;
        if (presenetnumberslider) {
            presenetnumberslider->setValue(presenetnumberslider->value() + 1.0f);
            auto* button = buttonT->gameObject()->getComponent<engine::Button>();
            // The slider's maximum is the number's tile count, so it is full with the last tile.
            // The interactable check lets each button add to count only once.
            if (presenetnumberslider->value() == presenetnumberslider->maxValue() && button && button->interactable()) {
                button->setInteractable(false);
                ++count;
                checkifover();
            }
        }
    }

    // This is the list the board itself holds, so the change also reaches the labels that show
    // what is left.
    auto& counts = *highestnumberonboard;
    if (m1 >= 0 && static_cast<size_t>(m1) < counts.size()) {
        counts[static_cast<size_t>(m1)] -= 1;
        // A finished number hands over to the next: at 0 open tiles for number 3, m1 goes from 2
        // to 3 and presentdiamond from 3 to 4. The last number has no successor and stays
        // selected.
        if (counts[static_cast<size_t>(m1)] == 0 && m1 < large - 1) {
            ++m1;
            ++presentdiamond;
            selectDiamondPs(presentdiamond);
        }
    }
    // Comes after the possible step to the next number, so the new gem already has that number's
    // material.
    insertdiamond();
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlayRandomRange("click");
}

// Lights the sparkle of one button and puts out the others. It takes a number, not an index: 3
// lights child 2. The current colour itself is not changed here.
void raycastingtoboard::selectDiamondPs(int presen) {
    container = engine::find("container");
    if (!container) return;
    engine::Transform& c = container->transform();
    for (int i = 0; i < c.childCount(); ++i)
        if (auto* sparkle = SceneSearch::FindDeep<engine::GameObject>(*c.child(i), "Sparkle"))
            sparkle->setActive(i + 1 == presen);
}

// Takes a zero-based index, unlike selectDiamondPs: 4 makes number 5 current. The gem held so far
// is not removed here, so the caller does that first.
void raycastingtoboard::suddenchange(int presen) {
    m1 = presen;
    presentdiamond = presen + 1;
    insertdiamond();
    selectDiamondPs(presentdiamond);
}


// First half of the tip's bob after a placement; up brings it back 0.1 seconds later. Both set
// fixed heights rather than offsets, so bobs that overlap in quick painting cannot add up. The tip
// is checked after each wait because it may have gone meanwhile.
engine::Task raycastingtoboard::downn() {
    co_await engine::seconds(0.01f);
    if (pentip) setLocalHeight(pentip->transform(), kBobHeight);
    startTask(up());
}

engine::Task raycastingtoboard::up() {
    co_await engine::seconds(0.1f);
    if (pentip) setLocalHeight(pentip->transform(), kRestHeight);
}

// --- Completion and win sequence ---

const engine::MethodTable& raycastingtoboard::methods() const {
    // The names must match the strings that checkifover passes to invoke.
    static const engine::MethodTable table{
        engine::method("hidePen", &raycastingtoboard::hidePen),
        engine::method("winActive", &raycastingtoboard::winActive),
    };
    return table;
}

void raycastingtoboard::checkifover() {
    // count rises by one for each finished number, so with 8 colours this lets through only the
    // eighth.
    if (count != large) return;
    invoke("hidePen", kHidePenDelay);
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("win");
    if (engine::GameObject* cam = engine::mainCamera())
        if (auto* flight = cam->getComponent<CameraMovement>()) flight->move = true;
    playPs(true);
    if (RecordManager* recorder = RecordManager::instance.get()) recorder->stopRecord();
    invoke("winActive", kWinDelay);
}

void raycastingtoboard::hidePen() {
    if (engine::GameObject* palette = engine::find("Scrollbar")) palette->setActive(false);
    if (engine::GameObject* pen = engine::find("pen")) pen->setActive(false);
}

// Plays the sparkles of the placed gems one after another in the order they were laid. With isLoop
// false, each system's loop setting is left alone.
void raycastingtoboard::playPs(bool isLoop) {
    for (size_t i = 0; i < pineddiamondList.size(); ++i) {
        engine::GameObject* gem = pineddiamondList[i].get();
        engine::Transform* sparkle = gem ? gem->transform().child(1) : nullptr;
        auto* ps = sparkle ? sparkle->gameObject()->getComponent<engine::ParticleSystem>() : nullptr;
        if (!ps) continue;
        // The delay follows the list position: the first gem starts at once, the eleventh after 10
        // × kSparkleStep. A skipped gem leaves its gap in the rhythm.
        ps->setStartDelay(static_cast<float>(i) * kSparkleStep);
        if (isLoop) ps->setLoop(true);
        ps->play();
    }
}

void raycastingtoboard::winActive() {
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("win1");
    if (winpanel) winpanel->setActive(true);
    if (AdManager* ads = AdManager::instance.get()) ads->showInterstitial();
    if (engine::GameObject* canvas = engine::find("Canvas"))
        if (engine::Transform* share = canvas->transform().find("douyin/shareBtn"))
            share->gameObject()->setActive(true);
    if (engine::GameObject* icon = engine::find("icon_advideo3"))
        icon->setActive(engine::Prefs::getString(PrefKeys::AD, PrefKeys::on) == PrefKeys::on);

    saveLevelProgress(engine::SceneManager::activeScene().name());
}

// Moves the stored level on by one, and returns true only if it did. With 7 stored, winning
// "level7" stores 8, while replaying "level3" changes nothing.
bool raycastingtoboard::saveLevelProgress(const std::string& scene) {
    if (scene.find("level") == std::string::npos) return false; // a bonus level stores nothing
    const int v = Tool::intValue(levelnum::withoutWord(scene, "level"), 1);
    // The last free level stores nothing, so the stored number never goes past kFreeLevels through
    // a win.
    if (v >= PictureLibrary::kFreeLevels || v != engine::Prefs::getInt(PrefKeys::level, PrefKeys::levelDefault))
        return false;
    engine::Prefs::setInt(PrefKeys::level, v + 1);
    engine::Prefs::save();
    // Sent after the write, so a receiver that reads the preference finds the new level.
    engine::sendMessage(engine::find("Canvas"), kHudRefreshNext);
    return true;
}

// --- Auto-fill ---

void raycastingtoboard::autoPen() {
    std::vector<engine::Ref<engine::GameObject>> route;
    engine::GameObject* colors = engine::find("colors");
    engine::Transform* group = colors ? colors->transform().find(kTileGroup) : nullptr;
    if (group) {
        const std::string number = std::to_string(presentdiamond);
        for (int i = 0; i < group->childCount(); ++i) {
            engine::Transform* tile = group->child(i);
            // A placed gem becomes a child of its tile, so a tile without children is still open.
            if (tile->childCount() == 0 && tile->gameObject()->name() == number) route.emplace_back(tile->gameObject());
        }
    }
    startTask(autoPenMove(std::move(route)));
}

// Drives the pen over the given tiles, then gives the controls back and takes one charge. The list
// is passed by value because the caller returns while this task is still waiting. Objects used
// after a wait are held as Ref and checked again, since they may be destroyed in between.
engine::Task raycastingtoboard::autoPenMove(std::vector<engine::Ref<engine::GameObject>> curLeftDiamondList) {
    engine::Ref<engine::GameObject> pen = engine::find("pen");
    engine::Ref<penmovement> drag = pen ? pen->getComponent<penmovement>() : nullptr;
    engine::GameObject* paletteObj = engine::find("Scrollbar");
    engine::Ref<engine::ScrollRect> palette = paletteObj ? paletteObj->getComponent<engine::ScrollRect>() : nullptr;
    engine::GameObject* autoObj = engine::find("autoBtn");
    engine::Ref<engine::Button> autoBtn = autoObj ? autoObj->getComponent<engine::Button>() : nullptr;
    std::vector<engine::Ref<engine::Button>> paletteButtons;
    if (engine::GameObject* box = engine::find("container"))
        for (int i = 0; i < box->transform().childCount(); ++i)
            if (auto* b = box->transform().child(i)->gameObject()->getComponent<engine::Button>())
                paletteButtons.emplace_back(b);

    autoFilling_ = true;
    // Makes the pen's own update return early, so that player input does not pull against the
    // route.
    if (drag) drag->isMove = false;
    if (palette) palette->setEnabled(false);
    for (auto& b : paletteButtons)
        if (b) b->setEnabled(false);

    for (const auto& tile : curLeftDiamondList) {
        // Leaves only the loop, so the controls below are still switched back on if the pen is
        // gone.
        if (!pen) break;
        if (!tile) continue;
        const glm::vec3 tilePos = tile->transform().position();
        // Keeps the pen's own height, so the route runs level above the tiles.
        const glm::vec3 target(tilePos.x, pen->transform().position().y, tilePos.z);
        while (pen && pen->transform().position() != target) {
            glm::vec3 p = pen->transform().position();
            glm::vec3 to = target - p;
            float left = glm::length(to);
            float step = kAutoSpeed * engine::Time::deltaTime();
            // The last step lands on target itself instead of overshooting, which is what lets the
            // exact comparison in the loop condition end.
            pen->transform().setPosition(left <= step ? target : p + to / left * step);
            co_await engine::nextFrame();
        }
        co_await engine::seconds(kAutoPause);
    }

    if (drag) drag->isMove = true;
    if (autoBtn) autoBtn->setEnabled(true);
    if (palette) palette->setEnabled(true);
    for (auto& b : paletteButtons)
        if (b) b->setEnabled(true);

    const int left = engine::Prefs::getInt(PrefKeys::autoCount, PrefKeys::autoCountDefault);
    // Keeps the stored number from dropping below zero: 3 becomes 2, and 0 stays 0 with no message
    // sent.
    if (left >= 1) {
        engine::Prefs::setInt(PrefKeys::autoCount, left - 1);
        engine::Prefs::save();
        engine::sendMessage(engine::find("Canvas"), kHudRefreshCharges, "true");
    }
    autoFilling_ = false;
}

} // namespace game
