#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/platform/StorageProblem.h"

namespace game {

/// Tells the player about trouble with their saved game, on a card over every scene: progress
/// that cannot be saved (and why), saved data lost to damage, a picture that could not be
/// kept. Each kind of trouble is told once a session. Watches the preference store and the
/// board progress store by itself every frame; other code adds its own notices. Lives on a
/// canvas of its own that survives scene changes.
class StorageNotice : public engine::Behaviour {
    GM_COMPONENT(StorageNotice)
public:
    static constexpr const char* kOverlayName = "storage notice";
    static constexpr const char* kCardName = "storage card";
    static constexpr const char* kMessage = "message";
    static constexpr const char* kOk = "ok";
    static constexpr const char* kAction = "action";
    static constexpr int kOverlayOrder = 45;

    /// Makes the overlay and its component (once; later calls do nothing).
    static void install();
    /// Shows `text` unless a notice of `key` was shown this session.
    static void tellOnce(const std::string& key, const std::string& text);
    /// Shows `text`, with a second button `actionLabel` that runs `action` (none when empty).
    static void tell(const std::string& text, const std::string& actionLabel = {}, std::function<void()> action = {});
    /// The player's words for a storage problem ("the disk is full").
    static std::string reasonText(const engine::StorageProblem& problem, bool saveFolder = true);
    /// Every text shown (or waiting to be) this session, in order. For tests and the log.
    static const std::vector<std::string>& history();
    /// Forgets what was told (a new session, in tests).
    static void reset();

    /// Closes the card on screen.
    void close();
    /// The card's second button: closes the card and runs its action.
    void act();

    const engine::MethodTable& methods() const override;

protected:
    void update() override;

private:
    void watchStores();
    void showNext();

    engine::Ref<engine::GameObject> card_;
    std::function<void()> action_;
};

} // namespace game
