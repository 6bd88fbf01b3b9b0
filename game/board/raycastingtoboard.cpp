#include "game/board/raycastingtoboard.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "game/audio/AudioManager.h"
#include "game/board/SceneSearch.h"
#include "game/board/TileNumber.h"
#include "game/board/namer.h"

namespace game {

namespace {

void setLocalHeight(engine::Transform& t, float y) {
    glm::vec3 p = t.localPosition();
    p.y = y;
    t.setLocalPosition(p);
}

} // namespace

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
    if (engine::GameObject* colors = engine::find("colors"))
        if (auto* board = colors->getComponent<namer>()) board->largenumber = large;
    insertdiamond();
}

void raycastingtoboard::insertdiamond() {
    if (!diamond || !pentip || m1 < 0 || m1 >= static_cast<int>(materialsfordiamonds.size())) return;
    engine::GameObject* copy =
        engine::instantiate(*diamond, pentip->transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (engine::Transform* gem = copy->transform().child(0))
        if (auto* r = gem->gameObject()->getComponent<engine::MeshRenderer>())
            r->setMaterial(materialsfordiamonds[static_cast<size_t>(m1)]);
    copy->transform().setParent(&pentip->transform(), true);
    // The held gem is the tip's first child (picking a colour removes child 0).
    copy->transform().setAsFirstSibling();
    copy->transform().setLocalPosition(kHeldLocalPosition);
    copy->transform().setLocalScale(kHeldLocalScale);
    pineddiamond = copy;
}

void raycastingtoboard::update() { castAndPlace(); }

bool raycastingtoboard::castAndPlace() {
    engine::RaycastHit hit;
    bool got = engine::Physics::raycast(transform().position(), glm::vec3(0.0f, -1.0f, 0.0f), kRayLength, hit);
    down = got ? hit.collider : nullptr;
    if (!got || !hit.collider) return false;
    engine::GameObject* tile = hit.collider->gameObject();
    if (!tile->compareTag("block")) return false;
    const std::string& name = tile->name();
    if (name == "emptyboard" || name == "white") return false;
    if (TileNumber::parse(name) != presentdiamond) return false;
    place(*tile);
    return true;
}

void raycastingtoboard::place(engine::GameObject& tile) {
    engine::GameObject* gem = pineddiamond.get();
    if (gem) {
        gem->transform().setParent(&tile.transform(), true);
        gem->transform().setLocalPosition(kPlacedLocalPosition);
        pineddiamondList.emplace_back(gem);
        if (engine::Transform* sparkle = gem->transform().child(1))
            if (auto* ps = sparkle->gameObject()->getComponent<engine::ParticleSystem>()) ps->play();
    }
    startTask(downn());
    tile.setTag("Untagged");

    container = engine::find("container");
    engine::Transform* buttonT = container ? container->transform().child(presentdiamond - 1) : nullptr;
    if (buttonT) {
        engine::Transform* sliderT = buttonT->child(1);
        presenetnumberslider = sliderT ? sliderT->gameObject()->getComponent<engine::Slider>() : nullptr;
        if (presenetnumberslider) {
            presenetnumberslider->setValue(presenetnumberslider->value() + 1.0f);
            auto* button = buttonT->gameObject()->getComponent<engine::Button>();
            if (presenetnumberslider->value() == presenetnumberslider->maxValue() && button && button->interactable()) {
                button->setInteractable(false);
                ++count;
                checkifover();
            }
        }
    }

    auto& counts = *highestnumberonboard;
    if (m1 >= 0 && static_cast<size_t>(m1) < counts.size()) {
        counts[static_cast<size_t>(m1)] -= 1;
        if (counts[static_cast<size_t>(m1)] == 0 && m1 < large - 1) {
            ++m1;
            ++presentdiamond;
            selectDiamondPs(presentdiamond);
        }
    }
    insertdiamond();
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlayRandomRange("click");
}

void raycastingtoboard::selectDiamondPs(int presen) {
    container = engine::find("container");
    if (!container) return;
    engine::Transform& c = container->transform();
    for (int i = 0; i < c.childCount(); ++i)
        if (auto* sparkle = SceneSearch::FindDeep<engine::GameObject>(*c.child(i), "Sparkle"))
            sparkle->setActive(i + 1 == presen);
}

void raycastingtoboard::suddenchange(int presen) {
    m1 = presen;
    presentdiamond = presen + 1;
    insertdiamond();
    selectDiamondPs(presentdiamond);
}

void raycastingtoboard::checkifover() {
    if (count != large) return;
    engine::Log::info("board complete: " + std::to_string(count) + " of " + std::to_string(large) + " numbers");
}

engine::Task raycastingtoboard::downn() {
    co_await engine::seconds(0.01f);
    if (pentip) setLocalHeight(pentip->transform(), kBobHeight);
    startTask(up());
}

engine::Task raycastingtoboard::up() {
    co_await engine::seconds(0.1f);
    if (pentip) setLocalHeight(pentip->transform(), kRestHeight);
}

} // namespace game
