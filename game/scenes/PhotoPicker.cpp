/*
 * Lets the player choose a photo, through the desktop's file dialog if it starts and otherwise
 * through a folder browser drawn by the game. choose() starts the dialog and update() polls it
 * every frame; if it turns out to be unavailable, browse() takes over in the same folder. Both
 * routes end in hand(), which closes whatever is open and passes the path to the ImportCard on the
 * same object. At most one of the dialog and the browser is in use at a time, because close()
 * drops both.
 */
#include "game/scenes/PhotoPicker.h"

#include "engine/core/SceneManager.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/FolderListing.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/core/Scene.h"
#include "game/audio/AudioManager.h"
#include "game/scenes/ImportCard.h"
#include "game/levels/CardColours.h"

namespace game {

namespace {

namespace fs = std::filesystem;
using engine::UiFactory;

constexpr glm::vec4 kInk = CardColours::kInk;
constexpr glm::vec4 kPick = CardColours::kPick;
constexpr glm::vec4 kPlain = CardColours::kPlain;
const glm::vec4 kRow{0.96f, 0.94f, 0.97f, 1};
const glm::vec4 kFolderRow{0.9f, 0.87f, 0.98f, 1};
// Used for the dialog's filter and for the browser's listing, so both offer the same kinds of
// file.
const std::vector<std::string> kEndings{"png", "jpg", "jpeg"};
constexpr float kRowHeight = 84;

std::string tr(const char* key) { return engine::Localization::text(key); }

// Falls back to the root folder when HOME is unset, empty or not a folder. The error_code overload
// makes a failed check count as "not a folder" instead of throwing.
fs::path homeFolder() {
    const char* home = std::getenv("HOME");
    std::error_code ec;
    if (home && *home && fs::is_directory(home, ec)) return fs::path(home);
    return fs::path("/");
}

void clickSound() {
    if (AudioManager::instance) AudioManager::instance->Play("click2");
}

} // namespace

// Closes an earlier choice first. The folder is kept in home_, because the fallback to the browser
// may come only later, from update().
void PhotoPicker::choose(const fs::path& folder) {
    close();
    home_ = folder.empty() ? homeFolder() : folder;
    desktop_ = std::make_shared<engine::FileChooser>();
    if (!desktop_->start(tr("photo.title"), home_.string(), {tr("photo.filter"), kEndings})) {
        desktop_.reset();
        browse(home_);
    }
}

// The scene check comes before the early return, as the browser is open mostly while there is no
// dialog to poll.
void PhotoPicker::update() {
    // The back key may leave the scene the browser was opened over: it goes with that scene.
    if (browser_ && engine::SceneManager::activeScene().name() != openedIn_) close();
    if (!desktop_) return;
    switch (desktop_->poll()) {
    case engine::FileChooser::State::Chosen: {
        // The path is copied out before the chooser that holds it is released.
        const std::string path = desktop_->path();
        desktop_.reset();
        hand(path);
        break;
    }
    case engine::FileChooser::State::Cancelled: desktop_.reset(); break;
    case engine::FileChooser::State::Unavailable:
        // The program is there but could not show its dialog: the game's own takes over.
        desktop_.reset();
        browse(home_);
        break;
    default: break;
    }
}

void PhotoPicker::onDestroy() { desktop_.reset(); }

// Builds the browser afresh for each folder: the old one is destroyed and a new one made, so no
// row outlives its listing. The scene's name is noted for the check in update().
void PhotoPicker::browse(const fs::path& folder) {
    openedIn_ = engine::SceneManager::activeScene().name();
    if (browser_) engine::destroy(browser_.get());
    folder_ = folder;
    const engine::FolderListing list = engine::FolderListing::read(folder, kEndings);
    // A folder that can't be read is only logged. The card is still built, so the player can go up
    // or cancel.
    if (!list.error.empty()) engine::Log::warning("photo browser: " + folder.string() + ": " + list.error);

    // Everything hangs under this dimmed backdrop, so destroying it removes the whole browser.
    engine::Image* dim = UiFactory::image(&transform(), kBrowserName, {0.1f, 0.08f, 0.12f, 0.55f});
    UiFactory::rect(dim)->stretch();
    browser_ = dim->gameObject();
    engine::Image* card = UiFactory::image(&dim->transform(), "card", {1, 1, 1, 1}, 36);
    UiFactory::rect(card)->place({0.5f, 0.5f}, {0, 0}, {640, 1080});
    card->setShadow({0, 0, 0, 0.3f}, {0, -6}, 20);
    engine::Transform* c = &card->transform();

    engine::Text* title = UiFactory::label(c, "title", tr("photo.title"), 42, kInk);
    UiFactory::rect(title)->place({0.5f, 1}, {0, -44}, {580, 60});
    title->setBold(true);
    // Shows just the last part of the path: "/data/photos" gives "photos". The root has no file
    // name, so "/" is shown whole.
    engine::Text* where = UiFactory::label(c, kFolderLabel, folder.filename().empty() ? folder.string() : folder.filename().string(), 28, kInk);
    UiFactory::rect(where)->place({0.5f, 1}, {70, -118}, {440, 56});
    where->setWrap(false);
    engine::Button* upBtn = UiFactory::button(c, kUp, "\u2191 " + tr("photo.up"), kPlain);
    UiFactory::rect(upBtn)->place({0, 1}, {110, -112}, {160, 68});
    // Both tests are needed: a relative path of one part has no parent, while the root counts as
    // its own parent.
    upBtn->setInteractable(folder.has_parent_path() && folder.parent_path() != folder);
    upBtn->onClick.addListener(this, &PhotoPicker::up);

    engine::ScrollRect* scroll = UiFactory::scrollView(c, "list");
    UiFactory::rect(scroll)->stretch({30, 220, 30, 200});
    scroll->setScrollSensitivity(90);
    engine::RectTransform* content = scroll->content();
    // The column sets the width of the rows but not their height, which stays at the kRowHeight
    // given to each row below.
    auto* column = content->gameObject()->addComponent<engine::VerticalLayoutGroup>();
    column->setSpacing(8);
    column->setChildControlSize(true, false);
    column->setChildForceExpand(true, false);
    engine::Ref<PhotoPicker> self = this;
    for (const engine::FolderListing::Entry& e : list.entries) {
        const std::string name = e.name;
        // The prefix in the object's name tells folders from files; the slash is only in the
        // visible text, so `name` can be joined to the path as it is.
        engine::Button* row = UiFactory::button(&content->transform(), (e.folder ? "folder:" : "file:") + name,
                                                name + (e.folder ? "/" : ""), e.folder ? kFolderRow : kRow);
        UiFactory::rect(row)->setSizeDelta({0, kRowHeight});
        if (engine::Transform* t = row->transform().find("Text"))
            if (auto* text = t->gameObject()->getComponent<engine::Text>()) {
                text->setColor(kInk);
                text->setFontSize(30);
                text->setWrap(false);
                text->setAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Middle);
                UiFactory::rect(text)->stretch({24, 0, 16, 0});
            }
        // A folder row plays the click itself, while a file row leaves that to pick().
        if (e.folder)
            row->onClick.addListener([self, name] {
                if (!self) return;
                clickSound();
                self->browse(self->folder_ / name);
            });
        else
            row->onClick.addListener([self, name] {
                if (self) self->pick(name);
            });
    }
    // The note says that the folder has nothing to offer, or how many entries were left out: with
    // 12 left out, "{n}" becomes "12". A translation without "{n}" is shown unchanged.
    std::string noteText;
    if (list.entries.empty()) noteText = tr("photo.none");
    else if (list.leftOut > 0) {
        noteText = tr("photo.more");
        if (size_t at = noteText.find("{n}"); at != std::string::npos) noteText.replace(at, 3, std::to_string(list.leftOut));
    }
    if (!noteText.empty()) {
        engine::Text* note = UiFactory::label(c, "note", noteText, 28, kPlain);
        UiFactory::rect(note)->place({0.5f, 0}, {0, 160}, {560, 52});
    }
    engine::Button* cancel = UiFactory::button(c, kCancel, tr("common.cancel"), kPick);
    UiFactory::rect(cancel)->place({0.5f, 0}, {0, 60}, {260, 92});
    cancel->onClick.addListener(this, &PhotoPicker::close);
}

// Repeats the test that disables the button, so a call from elsewhere can't rebuild the root over
// itself.
void PhotoPicker::up() {
    if (!folder_.has_parent_path() || folder_.parent_path() == folder_) return;
    clickSound();
    browse(folder_.parent_path());
}

void PhotoPicker::pick(const std::string& name) {
    clickSound();
    hand((folder_ / name).string());
}

// May be called with nothing open; the cancel button, choose() and hand() all come through here.
void PhotoPicker::close() {
    if (browser_) engine::destroy(browser_.get());
    browser_ = nullptr;
    desktop_.reset();
}

// Closes before opening the card, so the browser doesn't stay over it. Without an ImportCard on
// this object the path is dropped.
void PhotoPicker::hand(const std::string& path) {
    close();
    if (auto* card = gameObject()->getComponent<ImportCard>()) card->open(path);
}

} // namespace game
