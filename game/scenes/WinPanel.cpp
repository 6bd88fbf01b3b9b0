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
        .children({
            // A ribbon across the top edge with the title between two stars.
            ui::image("Ribbon").tone(UiTone::Primary).radius(30).passThrough()
                .gradient({1.08f, 1.08f, 1.08f, 1}, {0.86f, 0.82f, 0.9f, 1})
                .shadow({0.55f, 0.15f, 0.3f, 0.35f}, {0, -6}, 14)
                .at({0.5f, 1}, {0, kRibbonRise}, {500, 96})
                .children({
                    ui::label("Title").key("win.title").fontSize(40).bold().textTone(UiTone::OnColor).stretch({70, 0, 70, 0}),
                    ui::label("StarLeft").text("★").fontSize(50).textColor(gold).at({0, 0.5f}, {22, 2}, {56, 64}),
                    ui::label("StarRight").text("★").fontSize(50).textColor(gold).at({1, 0.5f}, {-22, 2}, {56, 64}),
                }),
            ui::label("LevelWord").key("hud.level").fontSize(30).textTone(UiTone::MutedText).align(HorizontalAlign::Right)
                .at({0.5f, 1}, {-116, -74}, {220, 64}),
            ui::label("LevelNumber").text("").fontSize(54).bold().textTone(UiTone::Primary).align(HorizontalAlign::Left)
                .at({0.5f, 1}, {76, -70}, {160, 72})
                .with([](GameObject& o) { o.addComponent<levelnum>(); }),
            ui::button("videoAdBtn").key("win.video").tone(UiTone::Accent).at({0.5f, 1}, {0, -150}, {540, 88})
                .with([](GameObject& o) {
                    // The label keeps clear of the video mark on the left.
                    if (engine::Transform* t = o.transform().find("Text"))
                        engine::RectTransform::of(*t->gameObject())->stretch({96, 0, 24, 0});
                })
                .children({ui::image("icon_advideo3").passThrough().at({0, 0.5f}, {22, 0}, {68, 68}).with([](GameObject& o) {
                    o.getComponent<engine::Image>()->setSprite(HudArt::video());
                })}),
            ui::button("nextBtn").key("hud.next").tone(UiTone::Success).at({0.5f, 1}, {0, -246}, {540, 84})
                .with([](GameObject& o) {
                    // The way on: the HUD's next-level action.
                    o.getComponent<engine::Button>()->onClick.addListener([] {
                        engine::sendMessage(engine::find("Canvas"), "nextlevel");
                    });
                }),
            // Keeping the picture: a button and, once pressed, where the file went.
            ui::button("savePictureBtn").key("win.savePicture").tone(UiTone::Primary).fontSize(28)
                .at({0.5f, 1}, {-138, -326}, {264, 60}),
            // Watching it painted again, from above.
            ui::button("replayBtn").key("win.replay").tone(UiTone::Primary).fontSize(28)
                .at({0.5f, 1}, {138, -326}, {264, 60}),
            ui::label("savedLabel").text("").fontSize(19).textTone(UiTone::MutedText).at({0.5f, 1}, {0, -372}, {600, 30})
                .with([](GameObject& o) {
                    o.getComponent<engine::Text>()->setTruncate(true);
                    o.setActive(false);
                }),
            ui::button("cancelVideoAdBtn").key("win.close").color({1, 1, 1, 0}).textTone(UiTone::Secondary)
                .at({0.5f, 0}, {0, 18}, {340, 72}),
            ui::button("closeBtn").text("×").tone(UiTone::Secondary).radius(38).fontSize(46).at({1, 1}, {14, 14}, {76, 76}),
        })
        .with([](GameObject& o) {
            auto* popup = o.addComponent<engine::Popup>();
            // The finished picture stays bright behind the card.
            popup->setDimBackground(false);
            auto* dialog = o.getComponent<Dialog_Win>();
            dialog->videoAdBtn = SceneSearch::AtPath<engine::Button>(o, "videoAdBtn");
            dialog->cancelVideoAdBtn = SceneSearch::AtPath<engine::Button>(o, "cancelVideoAdBtn");
            dialog->closeBtn = SceneSearch::AtPath<engine::Button>(o, "closeBtn");
            dialog->savePictureBtn = SceneSearch::AtPath<engine::Button>(o, "savePictureBtn");
            dialog->replayBtn = SceneSearch::AtPath<engine::Button>(o, "replayBtn");
            if (engine::Transform* t = o.transform().find("savedLabel"))
                dialog->savedLabel = t->gameObject()->getComponent<engine::Text>();
            if (engine::Transform* n = o.transform().find("LevelNumber"))
                n->gameObject()->getComponent<levelnum>()->levelnumbertext = n->gameObject()->getComponent<engine::Text>();
        });
}

} // namespace game
