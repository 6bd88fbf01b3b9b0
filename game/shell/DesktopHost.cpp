/*
 * Turns the host calls the game makes by name into cards on a single overlay canvas. Requests
 * enter through call(), which picks the matching step by method name. The overlay is built when
 * first needed, and its children are the only record of which cards are up, so newest() searches
 * them instead of a stored pointer. Results travel back through callBack(), which queues a named
 * method on the object remembered when the request was made.
 */
#include "game/shell/DesktopHost.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AppFacilities.h"
#include "engine/platform/HostCallbackQueue.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "game/shell/AdManager.h"
#include "game/shell/Constant.h"
#include "game/shell/HostAdCard.h"
#include "game/shell/HostAdPolicy.h"
#include "game/shell/HostQuitCard.h"
#include "game/shell/HostWatch.h"
#include "game/shell/Notice.h"

namespace game {

namespace {

// Only arguments after the first get a leading comma: method "kan" with "a" and "b" gives kan("a",
// "b"), and no arguments give kan().
std::string describe(const std::string& method, const std::vector<std::string>& args) {
    std::string out = method + "(";
    for (size_t i = 0; i < args.size(); ++i) out += (i ? ", \"" : "\"") + args[i] + "\"";
    return out + ")";
}

/// A callback to `target` in a later frame, or a log line when it is already gone.
void callBack(const engine::Ref<engine::GameObject>& target, const std::string& who, const std::string& method) {
    if (!target) {
        engine::Log::warning("Host: callback " + who + "." + method + " skipped: the object is gone");
        return;
    }
    engine::HostCallbackQueue::current().post(target.get(), method);
}

} // namespace

void DesktopHost::install() {
    // This name must match DDO::hostClassName(), which builds it from AppFacilities::identifier(),
    // and it has to be registered before DDO wakes and asks for the host.
    engine::HostBridge::registerFactory(std::string(Constant::PACKAGE_IDENTIFIER) + ".AndroidActivity",
                                        [] { return std::make_unique<DesktopHost>(); });
}

DesktopHost::DesktopHost() : policy_(std::make_shared<HostAdPolicy>()) {}

DesktopHost::~DesktopHost() {
    // Replaced by a newer host while the game runs: its cards end (a splash hands over).
    if (!engine::Engine::tryCurrent() || !overlay_) return;
    // The cards and the question are settled first, while they can still be found under the
    // overlay; the overlay itself is destroyed last.
    engine::Transform& t = overlay_->transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (auto* card = t.child(i)->gameObject()->getComponent<HostAdCard>()) card->endWithHost();
    // An exit question goes with its host; the game goes on.
    if (HostQuitCard* question = quitCard()) question->stay();
    engine::destroy(overlay_.get());
}

engine::GameObject* DesktopHost::overlay() {
    if (overlay_) return overlay_.get();
    engine::GameObject* root = engine::UiFactory::canvas(kOverlayName);
    root->getComponent<engine::Canvas>()->setSortingOrder(kOverlayOrder);
    // Added together with the canvas, so showInterstitial() can use the HostWatch without a null
    // test.
    root->addComponent<HostWatch>(policy_);
    engine::dontDestroyOnLoad(root);
    overlay_ = root;
    return root;
}

template <class T>
T* DesktopHost::newest() const {
    if (!overlay_) return nullptr;
    engine::Transform& t = overlay_->transform();
    // Walks from the last child back, so the latest card wins. A card queued for destruction is
    // still a child and is skipped: with A, B and a closing C, all of kind T, the result is B.
    for (int i = t.childCount() - 1; i >= 0; --i) {
        engine::GameObject* child = t.child(i)->gameObject();
        if (child->destroyQueued()) continue;
        if (auto* card = child->getComponent<T>()) return card;
    }
    return nullptr;
}

HostAdCard* DesktopHost::openCard() const { return newest<HostAdCard>(); }

HostQuitCard* DesktopHost::quitCard() const { return newest<HostQuitCard>(); }

void DesktopHost::showSplash() {
    engine::Ref<engine::GameObject> camera = engine::mainCamera();
    if (!camera) engine::Log::warning("Host: showSplash found no main camera to call back");
    // Read once, so the day that is checked and the day that is stored agree even if midnight
    // passes in between.
    const std::string today = HostAdPolicy::today();
    if (!HostAdPolicy::allowsSponsor(today, engine::Prefs::getString(kSponsorDayKey))) {
        engine::Log::info("Host: the sponsor card has shown today already");
        callBack(camera, "main camera", "goToHomeSence");
        return;
    }
    // Stored and saved before the card opens, so a card that is skipped or cut short still uses up
    // the day.
    engine::Prefs::setString(kSponsorDayKey, today);
    engine::Prefs::save();
    HostAdCard::open(overlay()->transform(), HostAdCard::Kind::Splash,
                     [camera](bool) { callBack(camera, "main camera", "goToHomeSence"); });
}

void DesktopHost::showInterstitial() {
    const double now = engine::Engine::current().time();
    overlay()->getComponent<HostWatch>()->look();
    std::string why;
    if (!policy_->allowsInterstitial(now, &why)) {
        engine::Log::info("Host: no interstitial now: " + why);
        return;
    }
    // Recorded when the card opens, and only after the policy agreed; a refused request returns
    // above without reaching this.
    policy_->interstitialShown(now);
    HostAdCard::open(overlay()->transform(), HostAdCard::Kind::Interstitial, nullptr);
}

void DesktopHost::askToQuit() {
    if (HostQuitCard* open = quitCard()) {
        // Asked again (the back key) while the question is up: the answer is "Stay".
        open->stay();
        return;
    }
    // Returns at once; the game quits only if the card runs this callback.
    HostQuitCard::open(overlay()->transform(), [] { engine::AppFacilities::quit(); });
}

void DesktopHost::call(const std::string& method, const std::vector<std::string>& args) {
    engine::Log::info("Host: " + describe(method, args));
    if (method == "showSplash") {
        showSplash();
    } else if (method == "showFullVideo") {
        showInterstitial();
    } else if (method == "showRewardVideo") {
        // The receiver is fixed when the video is requested. If it is gone by the end, callBack()
        // logs that and no reward is delivered.
        engine::Ref<engine::GameObject> ads = AdManager::instance ? AdManager::instance->gameObject() : nullptr;
        // Held weakly because the callback may run when the policy no longer exists; the end time
        // is then not recorded.
        std::weak_ptr<HostAdPolicy> policy = policy_;
        HostAdCard::open(overlay()->transform(), HostAdCard::Kind::RewardVideo, [ads, policy](bool completed) {
            // Told to the policy for a completed and for an early closed video alike; only the
            // reward depends on completed.
            if (auto p = policy.lock()) p->rewardVideoEnded(engine::Engine::current().time());
            if (completed) callBack(ads, AdManager::kObjectName, "rewardVideoAdComplete");
            else engine::Log::info("Host: reward video closed early; no reward");
        });
    } else if (method == "kan") {
        if (args.empty()) engine::Log::warning("Host: kan was called without a page address");
        else Notice::afterOpening(engine::AppFacilities::openUrl(args.front()));
    } else if (method == "doGameCenterExit") {
        askToQuit();
    }
}

} // namespace game
