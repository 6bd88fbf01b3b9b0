/*
 * Queues messages for the player and shows them one card at a time. tell() and tellOnce() only add
 * to a queue held outside the component, so a notice may be given before install() has run and
 * waits there. Each frame update() checks the two stores, then opens the next card if none is up.
 * Closing a card clears card_, which lets the following frame show the next notice.
 */
#include "game/levels/StorageNotice.h"

#include <deque>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Localization.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiFactory.h"
#include "game/levels/BoardProgress.h"
#include "game/theme/CardColours.h"
#include "game/theme/PlainCard.h"

namespace game {

namespace {

using engine::UiFactory;

constexpr glm::vec4 kPick = CardColours::kPick;
constexpr glm::vec4 kPlain = CardColours::kPlain;

struct Notice {
    std::string text;
    std::string actionLabel;
    std::function<void()> action;
};

// State of the session, apart from any component: the keys already used, the notices not yet shown
// and every text told so far.
struct Told {
    std::set<std::string> keys;
    std::deque<Notice> waiting;
    std::vector<std::string> history;
};

Told& told() {
    static Told t;
    return t;
}

// Replaces the first "{reason}", eight characters long; a text without it comes back unchanged.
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
    // Keeps the overlay through scene changes, and with it the card on screen.
    engine::dontDestroyOnLoad(root);
}

void StorageNotice::tellOnce(const std::string& key, const std::string& text) {
    // The insert both tests and records the key: its second result is false when the key was there
    // already. This is what lets watchStores() call it every frame.
    if (!told().keys.insert(key).second) return;
    tell(text);
}

void StorageNotice::tell(const std::string& text, const std::string& actionLabel, std::function<void()> action) {
    engine::Log::warning("Told the player: " + text);
    // The history gets the text when it is queued, not when its card appears.
    told().history.push_back(text);
    told().waiting.push_back({text, actionLabel, std::move(action)});
}

const std::vector<std::string>& StorageNotice::history() { return told().history; }

// Clears the keys, the queue and the history together; a card already on screen stays.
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
    // Asks for the progress store only if it is already open, so that watching does not open it.
    if (const engine::ProgressStore* progress = BoardProgress::storeIfOpen()) {
        if (progress->damaged() && progress->lostInDamage())
            tellOnce("progress lost", engine::Localization::text("storage.progressLost"));
        // The preference store's problem comes first; the progress store's is used only when that
        // one has none.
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
    // Both a label and a callable action are needed; with only one of them the card has just the
    // OK button.
    const bool hasAction = !notice.actionLabel.empty() && notice.action;
    action_ = hasAction ? notice.action : nullptr;
    std::vector<engine::UiNode> parts{
        PlainCard::line("title", engine::Localization::text("storage.title"), 38, {0, -50}, {560, 56}).bold(),
        PlainCard::line(kMessage, notice.text, 28, {0, -235}, {540, 270}),
        // The offer below, the plain OK above it.
        PlainCard::button(kOk, engine::Localization::text("common.ok"), hasAction ? kPlain : kPick)
            .at({0.5f, 0.0f}, {0, hasAction ? 150.0f : 50.0f}, {300, 92})
            .onClick("close"),
    };
    if (hasAction)
        parts.push_back(
            PlainCard::button(kAction, notice.actionLabel, kPick).at({0.5f, 0.0f}, {0, 40}, {540, 92}).onClick("act"));
    // The second button needs room, so the card grows from 580 to 660 and OK moves up from 50 to
    // 150, clear of the action at 40.
    const engine::UiNode card = PlainCard::node(kCardName, {620, hasAction ? 660.0f : 580.0f}, std::move(parts), 0.45f);
    card_ = engine::UiBuilder("StorageNotice", UiFactory::theme()).controller(this).build(&transform(), card).root;
}

const engine::MethodTable& StorageNotice::methods() const {
    static const engine::MethodTable table{
        engine::method("close", &StorageNotice::close),
        engine::method("act", &StorageNotice::act),
    };
    return table;
}

void StorageNotice::act() {
    // Taken out of the member before closing, so it runs at most once and after the card is gone.
    // It may therefore queue a notice of its own.
    const std::function<void()> action = std::exchange(action_, nullptr);
    close();
    if (action) action();
}

// Leaves action_ alone; showNext() sets it anew for each card.
void StorageNotice::close() {
    if (card_) engine::destroy(card_.get());
    card_ = nullptr;
}

} // namespace game
