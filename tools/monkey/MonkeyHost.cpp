/*
 * Plays the host side of the bridge: it records each call, queues the ones that await an answer
 * and answers the oldest when told to. The bridge gets the object from the factory that install()
 * registers, so g_current only points at it and does not own it. Requests enter open_ at the back
 * through call() and leave at the front through deliver() or abandon().
 */
#include "MonkeyHost.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/HostCallbackQueue.h"
#include "game/shell/AdManager.h"
#include "game/shell/DDO.h"

namespace monkey {

namespace {
MonkeyHost* g_current = nullptr;
}

void MonkeyHost::install() {
    engine::HostBridge::registerFactory(game::DDO::hostClassName(), [] {
        auto h = std::make_unique<MonkeyHost>();
        g_current = h.get();
        return h;
    });
}

MonkeyHost* MonkeyHost::current() { return g_current; }

MonkeyHost::~MonkeyHost() {
    // A newer host may already be current when this one goes, and its pointer must stay.
    if (g_current == this) g_current = nullptr;
}

void MonkeyHost::call(const std::string& method, const std::vector<std::string>&) {
    calls_.push_back(method);
    if (method == "showSplash") {
        open_.push_back({false, engine::Ref<engine::GameObject>(engine::mainCamera()), "goToHomeSence"});
    } else if (method == "showRewardVideo") {
        // Without an ad manager the request still opens, with a null target.
        engine::GameObject* ads = game::AdManager::instance ? game::AdManager::instance->gameObject() : nullptr;
        open_.push_back({true, engine::Ref<engine::GameObject>(ads), "rewardVideoAdComplete"});
    } else if (method == "doGameCenterExit") {
        exitAsked = true;
    }
}

void MonkeyHost::deliver() {
    if (open_.empty()) return;
    Request r = std::move(open_.front());
    open_.pop_front();
    // A target that went meanwhile is skipped by the queue, with its log line.
    engine::HostCallbackQueue::current().post(r.target.get(), r.method);
}

void MonkeyHost::abandon() {
    if (open_.empty()) return;
    if (!open_.front().reward) {
        deliver(); // a splash always ends with its callback, shown or not
        return;
    }
    open_.pop_front();
}

bool MonkeyHost::oldestIsReward() const { return !open_.empty() && open_.front().reward; }

int MonkeyHost::count(const std::string& method) const {
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), method));
}

} // namespace monkey
