/*
 * Gets the path of a photo from the player and passes it to the ImportCard on the same object. A
 * choice starts with the desktop dialog, which update() polls each frame; if it cannot start, or
 * reports later that it is unavailable, browse() opens the built-in list instead. Both ways end in
 * hand(), which closes whatever is open before the card gets the path. Button presses in the list
 * come back through the method table, by name.
 */
#include "game/levels/PhotoPicker.h"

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
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiFactory.h"
#include "engine/core/Scene.h"
#include "game/audio/AudioManager.h"
#include "game/levels/ImportCard.h"
#include "game/theme/CardColours.h"
#include "game/theme/PlainCard.h"

namespace game {

namespace {

namespace fs = std::filesystem;
using engine::UiFactory;

constexpr glm::vec4 kInk = CardColours::kInk;
constexpr glm::vec4 kPick = CardColours::kPick;
constexpr glm::vec4 kPlain = CardColours::kPlain;
const glm::vec4 kRow{0.96f, 0.94f, 0.97f, 1};
const glm::vec4 kFolderRow{0.9f, 0.87f, 0.98f, 1};
// Shared by the dialog's filter and the folder listing, so both ways of choosing offer the same
// kinds of file.
const std::vector<std::string> kEndings{"png", "jpg", "jpeg"};
constexpr float kRowHeight = 84;

std::string tr(const char* key) { return engine::Localization::text(key); }

// Falls back to the root folder when HOME is unset, empty or not a folder. The error code keeps
// is_directory from throwing on a path it cannot examine.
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

// Closing first drops an earlier dialog or browser, so a second call starts afresh. The folder is
// kept in home_ because update() may need it several frames later, if the dialog turns out to be
// unavailable.
void PhotoPicker::choose(const fs::path& folder) {
    close();
    home_ = folder.empty() ? homeFolder() : folder;
    desktop_ = std::make_shared<engine::FileChooser>();
    if (!desktop_->start(tr("photo.title"), home_.string(), {tr("photo.filter"), kEndings})) {
        desktop_.reset();
        browse(home_);
    }
}

void PhotoPicker::update() {
    // The back key may leave the scene the browser was opened over: it goes with that scene.
    if (browser_ && engine::SceneManager::activeScene().name() != openedIn_) close();
    if (!desktop_) return;
    switch (desktop_->poll()) {
        case engine::FileChooser::State::Chosen: {
            // Copied before the chooser is released, so the path outlives it.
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

// Every change of folder comes through here and builds the whole card again, replacing the one on
// screen.
void PhotoPicker::browse(const fs::path& folder) {
    openedIn_ = engine::SceneManager::activeScene().name();
    if (browser_) engine::destroy(browser_.get());
    folder_ = folder;
    const engine::FolderListing list = engine::FolderListing::read(folder, kEndings);
    // A folder that cannot be read is only logged; the card is still built, so the player can go
    // up or cancel.
    if (!list.error.empty()) engine::Log::warning("photo browser: " + folder.string() + ": " + list.error);

    namespace ui = engine::ui;
    std::vector<engine::UiNode> rows;
    // The prefix in a row's name keeps folders and files apart, while the click carries the bare
    // entry name that openFolder and pick join to folder_.
    for (const engine::FolderListing::Entry& e : list.entries)
        rows.push_back(PlainCard::button((e.folder ? "folder:" : "file:") + e.name, e.name + (e.folder ? "/" : ""),
                                         e.folder ? kFolderRow : kRow)
                           .size(0, kRowHeight)
                           .textColor(kInk)
                           .fontSize(30)
                           .wrap(false)
                           .align(engine::HorizontalAlign::Left, engine::VerticalAlign::Middle)
                           .textInsets({24, 0, 16, 0})
                           .onClick(e.folder ? "openFolder" : "pick", e.name));
    // The root folder has no file name, so its whole path is shown as the label. The up button is
    // enabled by the same test that up() makes.
    std::vector<engine::UiNode> parts{
        PlainCard::line("title", tr("photo.title"), 42, {0, -44}, {580, 60}).bold(),
        PlainCard::line(kFolderLabel, folder.filename().empty() ? folder.string() : folder.filename().string(), 28,
                        {70, -118}, {440, 56})
            .wrap(false),
        PlainCard::button(kUp, "\u2191 " + tr("photo.up"), kPlain)
            .at({0, 1}, {110, -112}, {160, 68})
            .interactable(folder.has_parent_path() && folder.parent_path() != folder)
            .onClick("up"),
        ui::scrollView("list")
            .stretch({30, 220, 30, 200})
            .scrollSensitivity(90)
            .layout({.type = engine::UiLayout::Type::Column, .spacing = 8, .controlWidth = true, .expandWidth = true})
            .children(std::move(rows)),
    };
    std::string noteText;
    if (list.entries.empty()) noteText = tr("photo.none");
    else if (list.leftOut > 0) {
        // The text may hold "{n}", three characters long, which gives way to the number of entries
        // left out: with 12 left out, "{n}" becomes "12". A text without it is shown unchanged.
        noteText = tr("photo.more");
        if (size_t at = noteText.find("{n}"); at != std::string::npos)
            noteText.replace(at, 3, std::to_string(list.leftOut));
    }
    if (!noteText.empty())
        parts.push_back(
            PlainCard::line("note", noteText, 28, {}, {560, 52}).textColor(kPlain).at({0.5f, 0}, {0, 160}, {560, 52}));
    parts.push_back(
        PlainCard::button(kCancel, tr("common.cancel"), kPick).at({0.5f, 0}, {0, 60}, {260, 92}).onClick("close"));
    const engine::UiNode card = PlainCard::node(kBrowserName, {640, 1080}, std::move(parts), 0.55f, 1.0f);
    browser_ = engine::UiBuilder("PhotoPicker", UiFactory::theme()).controller(this).build(&transform(), card).root;
}

// These names must match the ones browse() gives to onClick.
const engine::MethodTable& PhotoPicker::methods() const {
    static const engine::MethodTable table{
        engine::method("up", &PhotoPicker::up),
        engine::method("pick", &PhotoPicker::pick),
        engine::method("openFolder", &PhotoPicker::openFolder),
        engine::method("close", &PhotoPicker::close),
    };
    return table;
}

void PhotoPicker::openFolder(const std::string& name) {
    clickSound();
    browse(folder_ / name);
}

void PhotoPicker::up() {
    // Both tests are needed: a relative path of one part has no parent, while the root "/" is its
    // own parent and would otherwise open itself again.
    if (!folder_.has_parent_path() || folder_.parent_path() == folder_) return;
    clickSound();
    browse(folder_.parent_path());
}

void PhotoPicker::pick(const std::string& name) {
    clickSound();
    hand((folder_ / name).string());
}

// Does no harm when nothing is open, so choose(), hand() and update() can call it without checking
// the dialog.
void PhotoPicker::close() {
    if (browser_) engine::destroy(browser_.get());
    browser_ = nullptr;
    desktop_.reset();
}

void PhotoPicker::hand(const std::string& path) {
    // The browser goes first, so that it does not stay open over the import card.
    close();
    if (auto* card = gameObject()->getComponent<ImportCard>()) card->open(path);
}

} // namespace game
