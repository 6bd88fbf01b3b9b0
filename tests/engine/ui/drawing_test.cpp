// The canvas fits the window, and the draw list is rebuilt only when something that shows changed.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Holds no list of its own: list() returns a reference into the current renderer, so each call
// reads what the latest step left there.
class Drawing : public ui_test::UiTest {
protected:
    const UiDrawList& list() { return Renderer::current().uiDrawList(); }
};

// The smaller of the two ratios, width / 720 and height / 1280, decides the scale. 540 x 960 gives
// 0.75 both ways; 1080 x 1280 gives 1.5 and 1, so 1 wins and the spare width becomes extra layout
// room.
TEST_F(Drawing, TheReferenceLayoutFitsAnyWindow) {
    Image* bottom = UiFactory::image(root(), "Bottom", {1, 0, 0, 1});
    UiFactory::rect(bottom)->place({0.5f, 0}, {0, 20}, {200, 100});
    struct Case {
        glm::vec2 window;
        float scale;
    };
    for (Case c :
         {Case{{720, 1280}, 1.0f}, Case{{540, 960}, 0.75f}, Case{{1080, 1280}, 1.0f}, Case{{720, 2560}, 1.0f}}) {
        UiSystem::current().setScreenSizeOverride(c.window);
        run.step();
        Canvas* fitted = canvas->getComponent<Canvas>();
        EXPECT_FLOAT_EQ(fitted->scaleFactor(), c.scale);
        glm::vec2 size = UiFactory::rect(canvas)->size();
        EXPECT_GE(size.x + 1e-3f, 720);
        EXPECT_GE(size.y + 1e-3f, 1280) << "the whole reference layout fits";
        // World corners are in window units, so the layout numbers come back multiplied by the
        // scale. At 540 x 960 the image sits 15 above the bottom edge, is 150 wide and is centred
        // on x = 270.
        auto corners = UiFactory::rect(bottom)->worldCorners();
        EXPECT_NEAR(corners[0].y, 20 * c.scale, 1e-3f) << "anchored to the window's bottom edge";
        EXPECT_NEAR((corners[0].x + corners[1].x) / 2, c.window.x / 2, 1e-3f);
        EXPECT_NEAR(corners[1].x - corners[0].x, 200 * c.scale, 1e-3f);
    }
}

TEST_F(Drawing, AnUnchangedUiLeavesTheDrawListAlone) {
    Image* panel = UiFactory::panel(root(), "Panel");
    Text* label = UiFactory::label(&panel->transform(), "Label", "Hello 你好", 30, {0, 0, 0, 1});
    run.step();
    // The baselines are taken after a first step because the new widgets need a build of their
    // own. From there both counters must stand still for five steps.
    const uint64_t builds = UiSystem::current().rebuildCount();
    const uint64_t version = list().version();
    run.step(5);
    EXPECT_EQ(UiSystem::current().rebuildCount(), builds);
    EXPECT_EQ(list().version(), version) << "the renderer uploads nothing";

    // Each kind of change that shows brings a rebuild.
    auto changes = [&](const char* what, auto&& change) {
        // Read before change() runs, so a rebuild made inside the call would count as well. The
        // second step then shows that the first one cleared the need to rebuild.
        uint64_t before = UiSystem::current().rebuildCount();
        change();
        run.step();
        EXPECT_EQ(UiSystem::current().rebuildCount(), before + 1) << what;
        run.step();
        EXPECT_EQ(UiSystem::current().rebuildCount(), before + 1) << what << " (and only once)";
    };
    changes("colour", [&] { panel->setColor({1, 0.5f, 0.5f, 1}); });
    changes("text", [&] { label->setText("Bye"); });
    changes("parent moved", [&] { UiFactory::rect(panel)->setAnchoredPosition({30, 40}); });
    changes("size", [&] { UiFactory::rect(panel)->setSizeDelta({300, 200}); });
    // Hiding the label has to come after the text case: a text change on a hidden label would show
    // nothing and so bring no rebuild.
    changes("hidden", [&] { label->gameObject()->setActive(false); });
    changes("window", [&] { UiSystem::current().setScreenSizeOverride({540, 960}); });
}

TEST_F(Drawing, GroupsFadeTheirWidgetsAndMasksClipThem) {
    Image* img = UiFactory::image(root(), "Img", {1, 1, 1, 0.8f});
    img->gameObject()->addComponent<CanvasGroup>()->setAlpha(0.5f);
    run.step();
    // One image is one quad of four vertices. The check is fatal because the next line indexes the
    // first vertex.
    ASSERT_EQ(list().vertices().size(), 4u);
    // The group's alpha multiplies the widget's own: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(list().vertices()[0].color.a, 0.4f);

    ScrollRect* scroll = UiFactory::scrollView(root(), "Scroll");
    UiFactory::rect(scroll)->setSizeDelta({200, 200});
    UiFactory::rect(scroll)->setAnchoredPosition({100, 100});
    Image* inside = UiFactory::image(&scroll->content()->transform(), "Inside", {0, 0, 1, 1});
    // Twice the size of the view, so the content would spill out if the mask did not clip it.
    UiFactory::rect(inside)->setSizeDelta({400, 400});
    run.step();
    // The scroll view's content is drawn last, so the last command carries the mask. Its clip
    // holds the lower corner in x and y, then width and height in z and w.
    const UiDrawCmd& last = list().commands().back();
    auto corners = UiFactory::rect(scroll)->worldCorners();
    EXPECT_FLOAT_EQ(last.clip.x, corners[0].x);
    EXPECT_FLOAT_EQ(last.clip.y, corners[0].y);
    EXPECT_FLOAT_EQ(last.clip.z, 200);
    EXPECT_FLOAT_EQ(last.clip.w, 200);
    // The first command belongs to the image made before the scroll view. Having no clip is
    // expressed as an enormous rectangle, not as a separate flag.
    EXPECT_GE(list().commands().front().clip.z, 1e8f) << "widgets outside a mask are not clipped";
}

} // namespace

namespace {

/// Remembers the raster scale it was drawn at.
class ScaleProbe : public Image {
    GM_COMPONENT(ScaleProbe)
public:
    // Stays 0 if the probe is never drawn, which matches neither expected scale and so fails the
    // test.
    float seen = 0;
    void draw(UiDrawList& list, const UiDrawContext& ctx) override {
        seen = ctx.rasterScale;
        Image::draw(list, ctx);
    }
};

// The raster scale is the canvas scale times the framebuffer pixels per point: 0.5 * 1 = 0.5 at
// 100 % and 0.5 * 2 = 1 at 200 %.
TEST(UiDensity, OnADesktopScaledTo200PercentTheInterfaceIsMadeAtTheFramebuffersDensity) {
    // Window sizes in points, framebuffer in pixels; the same window at 100 % and at 200 %.
    for (int density : {1, 2}) {
        // Made anew for each density and before Renderer::current() is used, so the two passes
        // share no canvas.
        HeadlessRunner run;
        Renderer::current().setScreenSize({360, 640}, {360 * density, 640 * density});
        GameObject* canvas = UiFactory::canvas();
        GameObject* o = GameObject::create("Probe", &canvas->transform());
        o->addComponent<RectTransform>()->setSizeDelta({100, 100});
        auto* probe = o->addComponent<ScaleProbe>();
        run.step();
        // The canvas lays the 720 x 1280 layout into 360 x 640 points: half a point a unit.
        EXPECT_FLOAT_EQ(probe->seen, 0.5f * static_cast<float>(density)) << density;
    }
}

} // namespace
