#include "game/levels/StorageNotice.h"

#include <deque>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Localization.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/levels/BoardProgress.h"
#include "game/theme/CardColours.h"

namespace game {

namespace {

using engine::UiFactory;

constexpr glm::vec4 kInk = CardColours::kInk;
constexpr glm::vec4 kPick = CardColours::kPick;
constexpr glm::vec4 kPlain = CardColours::kPlain;

struct Notice {
    std::string text;
    std::string actionLabel;
    std::function<void()> action;
};

struct Told {
    std::set<std::string> keys;
    std::deque<Notice> waiting;
    std::vector<std::string> history;
};

Told& told() {
    static Told t;
    return t;
}

std::string withReason(std::string text, const std::string& reason) {
    if (size_t at = text.find("{reason}"); at != std::string::npos) text.replace(at, 8, reason);
    return text;
}

} // namespace

void StorageNotice::install() {
    if (engine::find(kOverlayName)) return;
    engine::GameObject* root = UiFactory::canvas(kOverlayName);
    root->getComponent<engine::Canvas>()->setSortingOrder(kOverlayOrder);
    root->addComponent<StorageNotice>();
    engine::dontDestroyOnLoad(root);
}

void StorageNotice::tellOnce(const std::string& key, const std::string& text) {
    if (!told().keys.insert(key).second) return;
    tell(text);
}

void StorageNotice::tell(const std::string& text, const std::string& actionLabel, std::function<void()> action) {
    engine::Log::warning("Told the player: " + text);
    told().history.push_back(text);
    told().waiting.push_back({text, actionLabel, std::move(action)});
}

const std::vector<std::string>& StorageNotice::history() { return told().history; }

void StorageNotice::reset() { told() = Told{}; }

std::string StorageNotice::reasonText(const engine::StorageProblem& problem, bool saveFolder) {
    using Kind = engine::StorageProblem::Kind;
    switch (problem.kind) {
    case Kind::Full: return engine::Localization::text("storage.reason.full");
    case Kind::ReadOnly:
        return engine::Localization::text(saveFolder ? "storage.reason.readOnly" : "storage.reason.folderReadOnly");
    default: return engine::Localization::text("storage.reason.unusable");
    }
}

void StorageNotice::watchStores() {
    const engine::PrefStore& prefs = engine::Prefs::store();
    if (prefs.recovery().lostSome) tellOnce("prefs lost", engine::Localization::text("storage.prefsLost"));
    engine::StorageProblem problem = prefs.problem();
    if (const engine::ProgressStore* progress = BoardProgress::storeIfOpen()) {
        if (progress->damaged() && progress->lostInDamage())
            tellOnce("progress lost", engine::Localization::text("storage.progressLost"));
        if (!problem) problem = progress->problem();
    }
    // One notice for both stores: they sit in the same folder and fail for the same reason.
    if (problem) {
        tellOnce("unsaved", withReason(engine::Localization::text("storage.unsaved"), reasonText(problem)));
    }
}

void StorageNotice::update() {
    watchStores();
    if (!card_ && !told().waiting.empty()) showNext();
}

void StorageNotice::showNext() {
    Notice notice = std::move(told().waiting.front());
    told().waiting.pop_front();
    // A dim screen that takes the presses, and the card on it.
    engine::Image* dim = UiFactory::image(&transform(), kCardName, {0.1f, 0.08f, 0.12f, 0.45f});
    UiFactory::rect(dim)->stretch();
    card_ = dim->gameObject();
    const bool hasAction = !notice.actionLabel.empty() && notice.action;
    engine::Image* card = UiFactory::image(&dim->transform(), "card", {1, 1, 1, 0.98f}, 36);
    UiFactory::rect(card)->place({0.5f, 0.5f}, {0, 0}, {620, hasAction ? 660.0f : 580.0f});
    card->setShadow({0, 0, 0, 0.3f}, {0, -6}, 20);
    engine::Text* title =
        UiFactory::label(&card->transform(), "title", engine::Localization::text("storage.title"), 38, kInk);
    title->setBold(true);
    UiFactory::rect(title)->place({0.5f, 1.0f}, {0, -50}, {560, 56});
    engine::Text* message = UiFactory::label(&card->transform(), kMessage, notice.text, 28, kInk);
    UiFactory::rect(message)->place({0.5f, 1.0f}, {0, -235}, {540, 270});
    engine::Ref<StorageNotice> self = this;
    // The offer below, the plain OK above it.
    engine::Button* ok = UiFactory::button(&card->transform(), kOk, engine::Localization::text("common.ok"),
                                           hasAction ? kPlain : kPick);
    UiFactory::rect(ok)->place({0.5f, 0.0f}, {0, hasAction ? 150.0f : 50.0f}, {300, 92});
    ok->onClick.addListener([self] {
        if (self) self->close();
    });
    if (hasAction) {
        engine::Button* act = UiFactory::button(&card->transform(), kAction, notice.actionLabel, kPick);
        UiFactory::rect(act)->place({0.5f, 0.0f}, {0, 40}, {540, 92});
        auto action = notice.action;
        act->onClick.addListener([self, action] {
            if (self) self->close();
            action();
        });
    }
}

void StorageNotice::close() {
    if (card_) engine::destroy(card_.get());
    card_ = nullptr;
}

} // namespace game
