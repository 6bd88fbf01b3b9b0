/*
 * Answers the buttons of the dialog shown when a picture is complete: a reward video, closing,
 * saving the picture as a PNG and replaying it. onEnable() attaches the ad and close handlers
 * itself, while saving and replaying are offered by name through methods(). The handlers look up
 * the objects they need when pressed and do without those that are absent. Saving is the longest
 * path: savePictureIn() renders, writes and reports in savedLabel, and after a failure it may
 * offer a second try, which calls it again with the data folder.
 */
#include "game/levels/Dialog_Win.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/AppFacilities.h"
#include "engine/platform/Localization.h"
#include "engine/core/World.h"
#include "engine/ui/Popup.h"
#include "game/audio/AudioManager.h"
#include "game/board/raycastingtoboard.h"
#include "game/levels/PictureReplay.h"
#include "game/picture/PicturesFolder.h"
#include "game/levels/StorageNotice.h"
#include "game/levels/UI.h"
#include "engine/ui/RectTransform.h"
#include "game/picture/Picture.h"
#include "game/picture/PictureRender.h"
#include "game/shell/AdManager.h"

namespace game {

namespace {

/// Whether `text` fits the saved line's width at the smallest size the line may shrink to.
bool fitsSavedLine(engine::Text& line, const std::string& text) {
    // The label itself does the measuring, so its own text is put back before returning. The width
    // is scaled from the current font size to the smallest: 700 units at size 28 become 700 * 20 /
    // 28 = 500, which fits a box 500 wide. Without a box any text fits.
    const std::string was = line.text();
    line.setText(text);
    const engine::RectTransform* box = engine::RectTransform::of(*line.gameObject());
    const bool fits = !box || line.preferredSize().x * Dialog_Win::kSavedLineMinSize / line.fontSize() <= box->width();
    line.setText(was);
    return fits;
}

} // namespace

const engine::MethodTable& Dialog_Win::methods() const {
    static const engine::MethodTable table{
        engine::method("videoAdClick", &Dialog_Win::videoAdClick),
        engine::method("closeClick", &Dialog_Win::closeClick),
        engine::method("savePictureClick", &Dialog_Win::savePictureClick),
        engine::method("replayClick", &Dialog_Win::replayClick),
    };
    return table;
}

void Dialog_Win::onEnable() {
    // The panel is shown once by the win sequence (and once at load, before the pen tip
    // hides it again): its handlers go on the first time it is active.
    if (auto* popup = gameObject()->getComponent<engine::Popup>(); popup && registered_) popup->open();
    // The flag is still unset during the popup test above on the first activation, so that one
    // attaches the handlers without opening the popup; later ones open it and attach nothing
    // twice.
    if (registered_) return;
    registered_ = true;
    if (videoAdBtn) videoAdBtn->onClick.addListener(this, &Dialog_Win::videoAdClick);
    for (engine::Ref<engine::Button>* b : {&cancelVideoAdBtn, &closeBtn})
        if (*b) (*b)->onClick.addListener(this, &Dialog_Win::closeClick);
}

void Dialog_Win::videoAdClick() {
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("click2");
    UI::askRewardVideo("AutoFill", "3");
}

void Dialog_Win::closeClick() {
    if (auto* popup = gameObject()->getComponent<engine::Popup>()) popup->close();
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("close");
    // A missing link in this chain skips only the sparkle; the interstitial below is asked for
    // either way.
    if (engine::GameObject* canvas = engine::find("Canvas"))
        if (auto* hud = canvas->getComponent<UI>())
            if (engine::GameObject* tip = hud->penTip.get())
                if (auto* ray = tip->getComponent<raycastingtoboard>()) ray->playPs(true);
    if (AdManager* ads = AdManager::instance.get()) ads->showInterstitial();
}

void Dialog_Win::replayClick() {
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("click2");
    engine::GameObject* board = engine::find("colors");
    engine::GameObject* canvas = engine::find("Canvas");
    auto* hud = canvas ? canvas->getComponent<UI>() : nullptr;
    engine::GameObject* tip = hud ? hud->penTip.get() : nullptr;
    auto* ray = tip ? tip->getComponent<raycastingtoboard>() : nullptr;
    if (!board || !ray) return;
    // The replay component is added to the board on first use and found there on later presses,
    // which is how a second press can tell that a replay is running and skip it.
    auto* replay = board->getComponent<PictureReplay>();
    if (!replay) replay = board->addComponent<PictureReplay>();
    if (replay->running()) replay->skip();
    else replay->begin(ray->pineddiamondList);
}

void Dialog_Win::savePictureClick() {
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("click2");
    savePictureIn(PicturesFolder::choose());
}

void Dialog_Win::savePictureIn(const std::filesystem::path& folder) {
    std::string error = "no finished picture";
    engine::StorageProblem problem{engine::StorageProblem::Kind::Unusable, error};
    // Cleared first, so a failed save does not leave the path of an earlier one. Without a picture
    // nothing is written, and the initial error text is what gets logged.
    savedPath_.clear();
    if (picture)
        savedPath_ =
            PicturesFolder::writeNew(folder, PicturesFolder::baseName(picture->title()),
                                     PictureRender::encodePng(PictureRender::render(*picture)), error, &problem);
    // The home folder reads as "~".
    auto shown = [](const std::filesystem::path& p) {
        std::string text = p.string();
        // With HOME set to /home/me, /home/me/Pictures/a.png reads ~/Pictures/a.png; the added
        // slash keeps /home/me2 from matching.
        if (const char* home = std::getenv("HOME"); home && *home && text.rfind(std::string(home) + "/", 0) == 0)
            text = "~" + text.substr(std::string(home).size());
        return text;
    };
    std::string text;
    if (!savedPath_.empty()) {
        engine::Log::info("Picture kept in " + savedPath_.string());
        // In a browser it is downloaded too: a page's own files are not the player's.
        engine::AppFacilities::offerDownload(savedPath_);
        // The card's line names the file whole: the way to it as far as the line has room,
        // else only the folder it is in, else the file alone.
        const std::string pattern = engine::Localization::text("win.saved");
        const std::string ways[] = {
            shown(savedPath_),
            "\u2026/" + savedPath_.parent_path().filename().string() + "/" + savedPath_.filename().string(),
            savedPath_.filename().string()};
        // Tried from longest to shortest, for example ~/Pictures/Game/a.png, then …/Game/a.png,
        // then a.png. When none fits, text is left with the last; without a label there is nothing
        // to measure and the first is taken.
        for (const std::string& way : ways) {
            text = pattern;
            if (size_t at = text.find("{path}"); at != std::string::npos) text.replace(at, 6, way);
            if (!savedLabel || fitsSavedLine(*savedLabel, text)) break;
        }
    } else {
        engine::Log::error("Cannot keep the picture: " + error);
        text = engine::Localization::text("win.saveFailed");
        if (picture) {
            // Say why, and offer the game's own folder when it is another one.
            std::string notice = engine::Localization::text("storage.pictureFailed");
            if (size_t at = notice.find("{folder}"); at != std::string::npos) notice.replace(at, 8, shown(folder));
            if (size_t at = notice.find("{reason}"); at != std::string::npos)
                notice.replace(at, 8, StorageNotice::reasonText(problem, false));
            const std::filesystem::path data = PicturesFolder::dataFolder();
            std::error_code ec;
            // equivalent() gives false for a folder that does not exist, so a data folder not made
            // yet is still offered. When the failed folder already is the data folder there is no
            // offer, which keeps the retry from repeating itself.
            if (!data.empty() && !std::filesystem::equivalent(folder, data, ec)) {
                // The answer may come after the dialog is gone, so the callback tests a Ref to it
                // and holds its own copy of data.
                engine::Ref<Dialog_Win> self = this;
                StorageNotice::tell(notice, engine::Localization::text("storage.saveInData"), [self, data] {
                    std::error_code made;
                    std::filesystem::create_directories(data, made);
                    if (self) self->savePictureIn(data);
                });
            } else {
                StorageNotice::tell(notice);
            }
        }
    }
    if (savedLabel) {
        savedLabel->setText(text);
        savedLabel->gameObject()->setActive(true);
    }
}

} // namespace game
