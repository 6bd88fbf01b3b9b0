#include "game/scenes/WinPanel.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Popup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "game/board/levelnum.h"
#include "game/levels/Dialog_Win.h"
#include "game/scenes/HudArt.h"
#include "game/lookup/SceneSearch.h"
#include "game/theme/HexColour.h"

namespace game {

namespace {

using engine::GameObject;
using engine::HorizontalAlign;
using engine::UiNode;
using engine::UiTone;
namespace ui = engine::ui;

} // namespace

UiNode WinPanel::node() {
    const glm::vec4 gold = hex(0xFFC145);
    return ui::panel("win")
        .at({0.5f, 0.0f}, {0, kBottom}, {640, kHeight})
        .controller<Dialog_Win>()
        // The finished picture stays bright behind the card.
        .asPopup(false)
        .children({
            // A ribbon across the top edge with the title between two stars.
            ui::image("Ribbon")
                .tone(UiTone::Primary)
                .radius(30)
                .passThrough()
                .gradient({1.08f, 1.08f, 1.08f, 1}, {0.86f, 0.82f, 0.9f, 1})
                .shadow({0.55f, 0.15f, 0.3f, 0.35f}, {0, -6}, 14)
                .at({0.5f, 1}, {0, kRibbonRise}, {540, 96})
                .children({
                    // One line between the stars, smaller for a longer title.
                    ui::label("Title")
                        .key("win.title")
                        .fontSize(38)
                        .bold()
                        .wrap(false)
                        .textTone(UiTone::OnColor)
                        .stretch({86, 0, 86, 0})
                        .bestFit(26),
                    ui::label("StarLeft").text("★").fontSize(50).textColor(gold).at({0, 0.5f}, {22, 2}, {56, 64}),
                    ui::label("StarRight").text("★").fontSize(50).textColor(gold).at({1, 0.5f}, {-22, 2}, {56, 64}),
                }),
            // "Level 12", "Level Mine3": the word ends where the number begins, both on one line
            // clear of the video button; a long number gets smaller rather than cut.
            ui::label("LevelWord")
                .key("hud.level")
                .fontSize(32)
                .textTone(UiTone::Text)
                .align(HorizontalAlign::Right)
                .at({0.5f, 1}, {-118, -62}, {220, 56}),
            ui::label("LevelNumber")
                .text("")
                .fontSize(50)
                .bold()
                .wrap(false)
                .textTone(UiTone::Primary)
                .align(HorizontalAlign::Left)
                .at({0.5f, 1}, {140, -58}, {268, 64})
                .bestFit(30)
                .controller<levelnum>()
                .bind(&levelnum::levelnumbertext),
            // The label keeps clear of the video mark on the left.
            ui::button("videoAdBtn")
                .key("win.video")
                .tone(UiTone::Accent)
                .at({0.5f, 1}, {0, -132}, {540, 84})
                .textInsets({96, 0, 24, 0})
                .bind(&Dialog_Win::videoAdBtn)
                .children({ui::image("icon_advideo3")
                               .passThrough()
                               .at({0, 0.5f}, {22, 0}, {68, 68})
                               .sprite(HudArt::video())}),
            // The way on: the HUD's next-level action.
            ui::button("nextBtn")
                .key("hud.next")
                .tone(UiTone::Success)
                .at({0.5f, 1}, {0, -230}, {540, 80})
                .onClick("nextlevel"),
            // Keeping the picture: a button and, once pressed, where the file went.
            ui::button("savePictureBtn")
                .key("win.savePicture")
                .tone(UiTone::Primary)
                .fontSize(28)
                .at({0.5f, 1}, {-141, -326}, {258, 64})
                .bind(&Dialog_Win::savePictureBtn)
                .onClick("savePictureClick"),
            // Watching it painted again, from above.
            ui::button("replayBtn")
                .key("win.replay")
                .tone(UiTone::Primary)
                .fontSize(28)
                .at({0.5f, 1}, {141, -326}, {258, 64})
                .bind(&Dialog_Win::replayBtn)
                .onClick("replayClick"),
            ui::label("savedLabel")
                .text("")
                .fontSize(23)
                .textTone(UiTone::Text)
                .wrap(false)
                .at({0.5f, 1}, {0, -396}, {580, 32})
                .bestFit(Dialog_Win::kSavedLineMinSize)
                .truncate()
                .inactive()
                .bind(&Dialog_Win::savedLabel),
            ui::button("cancelVideoAdBtn")
                .key("win.close")
                .color({1, 1, 1, 0})
                .textTone(UiTone::Secondary)
                .at({0.5f, 0}, {0, 8}, {340, 58})
                .bind(&Dialog_Win::cancelVideoAdBtn),
            ui::button("closeBtn")
                .text("×")
                .tone(UiTone::Secondary)
                .radius(38)
                .fontSize(46)
                .at({1, 1}, {14, 14}, {76, 76})
                .bind(&Dialog_Win::closeBtn),
        });
}

} // namespace game
