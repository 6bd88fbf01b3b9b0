// Dialogs: an opener copies its template onto "Canvas"; the animated close removes the copy.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Popup.h"
#include "engine/ui/PopupOpener.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

/// A dialog's own component: reads the data written into it when the copy starts.
class DocumentDialog final : public Behaviour {
    GM_COMPONENT(DocumentDialog)
public:
    std::string type;
    std::string shownType;
    int starts = 0;

protected:
    void start() override {
        ++starts;
        shownType = type;
    }
};

// Every test starts from a hidden template parked under "Templates", an opener on a camera object
// and one finished frame. The template and the copy share the name "Dialog_Messages", so the tests
// tell them apart by their parent.
class Popups : public ui_test::UiTest {
protected:
    Popups() {
        // The template sits hidden somewhere in the scene, not on the canvas.
        holder = UiFactory::object(nullptr, "Templates");
        dialog = UiFactory::panel(&holder->transform(), "Dialog_Messages")->gameObject();
        UiFactory::rect(dialog)->setSizeDelta({500, 400});
        close = UiFactory::button(&dialog->transform(), "closeBtn", "Close", UiTheme::standard().primary);
        // The listener holds a Ref, which a copy re-points at itself. A raw pointer would go on
        // naming the template, and that has no Popup to close.
        Ref<GameObject> self(dialog);
        close->onClick.addListener([self] {
            if (GameObject* d = self.get()) d->getComponent<Popup>()->close();
        });
        dialog->addComponent<DocumentDialog>();
        // Hidden before the first frame runs, so start() never happens on the template and its
        // count stays 0.
        dialog->setActive(false);
        GameObject* camera = GameObject::create("Main Camera");
        opener = camera->addComponent<PopupOpener>(dialog);
        run.step();
    }

    // Counts direct children of the canvas by name, so neither the template under its holder nor a
    // backdrop is included.
    int dialogsOnCanvas() const {
        int n = 0;
        for (int i = 0; i < canvas->transform().childCount(); ++i)
            if (canvas->transform().child(i)->gameObject()->name() == "Dialog_Messages") ++n;
        return n;
    }

    GameObject* holder = nullptr;
    GameObject* dialog = nullptr;
    Button* close = nullptr;
    PopupOpener* opener = nullptr;
};

TEST_F(Popups, OpenCopiesTheTemplateWithItsDataAndCloseRemovesTheCopy) {
    // Written while the template is inactive. The copy takes the value with it, and its own
    // start() reads it one frame later.
    dialog->getComponent<DocumentDialog>()->type = "yszc";
    GameObject* copy = opener->open();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().parent(), &canvas->transform());
    EXPECT_TRUE(copy->activeInHierarchy());
    // The copy's start() runs in this frame, so shownType is empty until then. A single frame also
    // leaves the opening animation under way for the scale and alpha checks.
    run.step();
    EXPECT_EQ(copy->getComponent<DocumentDialog>()->shownType, "yszc") << "the data travels with the copy";

    // It opens with an animation: small and faint at first, full size after it.
    EXPECT_LT(copy->transform().localScale().x, 1.0f);
    EXPECT_LT(copy->getComponent<CanvasGroup>()->alpha(), 1.0f);
    // The extra 0.05 seconds carries the run past the end of the animation, whatever fraction of a
    // frame it ends on.
    run.runFor(Popup::kOpenSeconds + 0.05f);
    EXPECT_FLOAT_EQ(copy->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(copy->getComponent<CanvasGroup>()->alpha(), 1.0f);

    // The template is untouched: hidden, in place, never started.
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_EQ(dialog->transform().parent(), &holder->transform());
    EXPECT_EQ(dialog->getComponent<DocumentDialog>()->starts, 0);
    // The Popup belongs to the opened copy alone, which is why close() must be reached through the
    // copy.
    EXPECT_EQ(dialog->getComponent<Popup>(), nullptr);

    // The copy's close button closes the copy (its handle was re-pointed at the copy).
    Ref<GameObject> ref(copy);
    // The Ref taken just before empties itself when the copy is destroyed. The raw copy pointer
    // must not be followed after the closing animation has run.
    tap(copy->transform().find("closeBtn")->gameObject()->getComponent<Button>());
    EXPECT_TRUE(ref) << "still playing its closing animation";
    run.runFor(Popup::kCloseSeconds + 0.05f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(dialogsOnCanvas(), 0);
    EXPECT_EQ(canvas->transform().childCount(), 0) << "its backdrop went with it";
    EXPECT_TRUE(dialog->alive());
}

TEST_F(Popups, TheBackdropTakesPressesMeantForWhatLiesBehind) {
    int behind = 0;
    Button* b = UiFactory::button(root(), "Behind", "Behind", UiTheme::standard().accent);
    // Placed well below the dialog, which is 400 high, so that the press meets the backdrop and
    // not the dialog itself.
    UiFactory::rect(b)->setAnchoredPosition({0, -500});
    b->onClick.addListener([&behind] { ++behind; });
    run.step();
    opener->open();
    run.runFor(0.5f);
    tap(b);
    EXPECT_EQ(behind, 0);
}

TEST_F(Popups, EveryOpenMakesAFreshCopyAndClosingTwiceIsHarmless) {
    GameObject* a = opener->open();
    GameObject* b = opener->open();
    run.step();
    EXPECT_NE(a, b);
    EXPECT_EQ(dialogsOnCanvas(), 2);
    a->getComponent<Popup>()->close();
    // The second call arrives while the first closing animation is still playing. It must neither
    // fail nor take the other dialog along: the count goes from 2 to 1.
    a->getComponent<Popup>()->close();
    run.runFor(0.5f);
    EXPECT_EQ(dialogsOnCanvas(), 1);
}

TEST_F(Popups, NoTemplateOrNoCanvasOpensNothingWithAWarning) {
    LogCapture log;
    // This opener is given no template, while the one used below has a template but finds no
    // active canvas. Each failure logs one warning, which makes the 2 at the end.
    PopupOpener* empty = GameObject::create("Other")->addComponent<PopupOpener>();
    EXPECT_EQ(empty->open(), nullptr);
    canvas->setActive(false);
    EXPECT_EQ(opener->open(), nullptr);
    EXPECT_EQ(log.count(LogLevel::Warning, "PopupOpener"), 2);
}

} // namespace
