/*
 * Builds complete widgets by creating a root object, hanging named child objects under it and then
 * adding the interactive component that is handed references to those children. The larger
 * builders rest on the small ones: object() gives a bare rect, image() and label() add one graphic
 * to it, and the rest combine these. Colours and radii come from one shared theme pointer that is
 * read again at each use, so a theme has to be set before the widgets meant to show it are built.
 * Children are generally excluded from raycasts so that presses land on the root.
 */
#include "engine/ui/UiFactory.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {

// Not owned, and null until setTheme() is called; theme() then falls back to the standard theme.
// It is shared by every caller, so code that swaps it for a while has to put the former theme
// back.
const UiTheme* currentTheme = nullptr;

// Scales the colour channels and keeps alpha: (0.8, 0.4, 0.2, 1) with k = 0.5 gives (0.4, 0.2,
// 0.1, 1).
glm::vec4 darker(glm::vec4 c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

} // namespace

const UiTheme& UiFactory::theme() { return currentTheme ? *currentTheme : UiTheme::standard(); }
void UiFactory::setTheme(const UiTheme& theme) { currentTheme = &theme; }

GameObject* UiFactory::canvas(const std::string& name) {
    GameObject* obj = GameObject::create(name);
    obj->addComponent<RectTransform>();
    obj->addComponent<Canvas>();
    return obj;
}

GameObject* UiFactory::object(Transform* parent, const std::string& name) {
    GameObject* obj = GameObject::create(name, parent);
    obj->addComponent<RectTransform>();
    return obj;
}

// Null goes in and null comes out, also through the component overload below. The builders
// dereference the result unchecked, which relies on object() having added a RectTransform.
RectTransform* UiFactory::rect(GameObject* obj) { return obj ? obj->getComponent<RectTransform>() : nullptr; }
RectTransform* UiFactory::rect(const Component* c) { return c ? rect(c->gameObject()) : nullptr; }

Image* UiFactory::image(Transform* parent, const std::string& name, glm::vec4 color, float radius) {
    GameObject* obj = object(parent, name);
    auto* img = obj->addComponent<Image>(color);
    img->setCornerRadius(radius);
    return img;
}

Image* UiFactory::panel(Transform* parent, const std::string& name) {
    Image* img = image(parent, name, theme().panel, theme().panelRadius);
    img->setShadow(theme().shadow, {0, -10}, 28);
    return img;
}

Text* UiFactory::label(Transform* parent, const std::string& name, const std::string& text, float size, glm::vec4 color,
                       HorizontalAlign align) {
    GameObject* obj = object(parent, name);
    auto* t = obj->addComponent<Text>(text);
    t->setFontSize(size);
    t->setColor(color);
    t->setAlignment(align, VerticalAlign::Middle);
    // Text drawn on top of a button or a field would otherwise take the press meant for the
    // graphic beneath it.
    t->setRaycastTarget(false);
    return t;
}

Button* UiFactory::button(Transform* parent, const std::string& name, const std::string& text, glm::vec4 color) {
    Image* bg = image(parent, name, color, theme().buttonRadius);
    bg->setShading(0.1f);
    // The shadow takes its hue from the button: a red of 0.8 becomes 0.44, and the componentwise
    // product then brings an opaque colour down to an alpha of 0.45.
    bg->setShadow(darker(color, 0.55f) * glm::vec4(1, 1, 1, 0.45f), {0, -6}, 10);
    rect(bg)->setSizeDelta({320, 96});
    auto* b = bg->gameObject()->addComponent<Button>();
    Text* t = label(&bg->transform(), "Text", text, theme().fontSize + 2, theme().onColor);
    t->setBold(true);
    t->setWrap(false);
    // Insets run left, bottom, right, top, so the label of a 320 x 96 button gets 288 x 88 and
    // follows when the button is resized.
    rect(t)->stretch({16, 4, 16, 4});
    return b;
}

Slider* UiFactory::slider(Transform* parent, const std::string& name, float min, float max, float value) {
    GameObject* obj = object(parent, name);
    rect(obj)->setSizeDelta({420, 56});
    // A transparent hit area over the whole height makes the slider easy to grab.
    obj->addComponent<Image>(glm::vec4(1, 1, 1, 0));
    Image* track = image(&obj->transform(), "Background", theme().track, 9);
    // With the x anchors at 0 and 1, a size delta of 0 means the full parent width, while y has a
    // single anchor and takes 18 as its real height. The fill area below repeats these numbers so
    // that the fill lies exactly over the track.
    rect(track)->setAnchors({0, 0.5f}, {1, 0.5f});
    rect(track)->setSizeDelta({0, 18});
    track->setRaycastTarget(false);
    GameObject* fillArea = object(&obj->transform(), "Fill Area");
    rect(fillArea)->setAnchors({0, 0.5f}, {1, 0.5f});
    rect(fillArea)->setSizeDelta({0, 18});
    Image* fill = image(&fillArea->transform(), "Fill", theme().primary, 9);
    fill->setShading(0.12f);
    fill->setRaycastTarget(false);
    GameObject* slideArea = object(&obj->transform(), "Handle Slide Area");
    // The inset of 22 is half the handle's width of 44. At a slider width of 420 the handle's
    // centre has 376 to travel, and at either end its edge meets the slider's edge instead of
    // sticking out. Change both numbers together.
    rect(slideArea)->stretch({22, 0, 22, 0});
    Image* handle = image(&slideArea->transform(), "Handle", theme().panel, 22);
    rect(handle)->setSizeDelta({44, 44});
    handle->setShadow(theme().shadow, {0, -3}, 8);
    handle->setOutline(theme().primary, 4);
    // The Slider goes on the root once its parts exist. The fill, handle and range are in place
    // before the value is set, and setting it raises no change event during the build.
    auto* s = obj->addComponent<Slider>();
    s->setTargetGraphic(handle);
    s->setFillRect(rect(fill));
    s->setHandleRect(rect(handle));
    s->setRange(min, max);
    s->setValueWithoutNotify(value);
    return s;
}

Toggle* UiFactory::toggle(Transform* parent, const std::string& name, bool on) {
    // The track is itself the root, carrying `name` and the Toggle. Each radius is half the
    // height, which gives a pill (26 of 52) and a round knob (21 of 42).
    Image* track = image(parent, name, theme().track, 26);
    rect(track)->setSizeDelta({96, 52});
    track->setShading(0.06f);
    Image* knob = image(&track->transform(), "Knob", theme().panel, 21);
    rect(knob)->setSizeDelta({42, 42});
    knob->setShadow(theme().shadow, {0, -2}, 6);
    knob->setRaycastTarget(false);
    auto* t = track->gameObject()->addComponent<Toggle>();
    t->setIsOnWithoutNotify(on);
    t->setSwitch(rect(knob), track, theme().success, glm::vec4(0.8f, 0.78f, 0.85f, 1.0f));
    return t;
}

Toggle* UiFactory::checkbox(Transform* parent, const std::string& name, const std::string& text, bool on) {
    GameObject* obj = object(parent, name);
    rect(obj)->setSizeDelta({360, 56});
    // An invisible graphic covers the whole row, so pressing the label works as well as pressing
    // the box; the box, mark and label all let presses through to it.
    obj->addComponent<Image>(glm::vec4(1, 1, 1, 0));
    Image* box = image(&obj->transform(), "Box", theme().field, 12);
    rect(box)->place({0, 0.5f}, {0, 0}, {48, 48});
    box->setOutline(theme().secondary * glm::vec4(1, 1, 1, 0.6f), 3);
    box->setRaycastTarget(false);
    Image* mark = image(&box->transform(), "Checkmark", theme().secondary, 7);
    rect(mark)->setSizeDelta({28, 28});
    mark->setRaycastTarget(false);
    Text* l = label(&obj->transform(), "Label", text, theme().fontSize, theme().text, HorizontalAlign::Left);
    // The left inset of 64 keeps the text clear of the 48 wide box.
    rect(l)->stretch({64, 0, 0, 0});
    auto* t = obj->addComponent<Toggle>();
    t->setTargetGraphic(box);
    t->setCheckmark(mark);
    t->setIsOnWithoutNotify(on);
    return t;
}

Dropdown* UiFactory::dropdown(Transform* parent, const std::string& name, std::vector<std::string> options) {
    Image* bg = image(parent, name, theme().field, 20);
    rect(bg)->setSizeDelta({360, 80});
    bg->setOutline(theme().secondary * glm::vec4(1, 1, 1, 0.35f), 3);
    Text* caption = label(&bg->transform(), "Label", "", theme().fontSize, theme().text, HorizontalAlign::Left);
    caption->setWrap(false);
    // The wider right inset reserves room for the arrow, so a long caption isn't laid out beneath
    // it.
    rect(caption)->stretch({26, 0, 64, 0});
    // A chevron drawn from two rounded bars.
    GameObject* arrow = object(&bg->transform(), "Arrow");
    rect(arrow)->place({1, 0.5f}, {-30, 0}, {30, 30});
    for (int side = 0; side < 2; ++side) {
        Image* bar = image(&arrow->transform(), side ? "Right" : "Left", theme().secondary, 3);
        rect(bar)->setSizeDelta({18, 6});
        rect(bar)->setAnchoredPosition({side ? 5.0f : -5.0f, 0});
        // The left bar slopes down towards the middle and the right bar rises from it, forming a
        // V. Turned by 45 degrees, an 18 long bar reaches about 6.4 sideways from its centre, so
        // with centres at -5 and 5 the inner ends overlap slightly and close the tip.
        bar->transform().setLocalEulerAngles({0, 0, side ? 45.0f : -45.0f});
        bar->setRaycastTarget(false);
    }
    auto* d = bg->gameObject()->addComponent<Dropdown>();
    d->setCaption(caption);
    d->setOptions(std::move(options));
    return d;
}

InputField* UiFactory::inputField(Transform* parent, const std::string& name, const std::string& placeholder) {
    Image* bg = image(parent, name, theme().field, 20);
    rect(bg)->setSizeDelta({420, 84});
    bg->setOutline(theme().secondary * glm::vec4(1, 1, 1, 0.35f), 3);
    GameObject* area = object(&bg->transform(), "Text Area");
    rect(area)->stretch({24, 8, 24, 8});
    // Neither text wraps, so a long entry runs past the area's width; the mask cuts it off at the
    // padding. Both texts fill the same area, which makes the placeholder sit exactly where typed
    // text appears.
    area->addComponent<RectMask>();
    Text* hint = label(&area->transform(), "Placeholder", placeholder, theme().fontSize, theme().mutedText,
                       HorizontalAlign::Left);
    hint->setWrap(false);
    rect(hint)->stretch();
    Text* text = label(&area->transform(), "Text", "", theme().fontSize, theme().text, HorizontalAlign::Left);
    text->setWrap(false);
    rect(text)->stretch();
    auto* f = bg->gameObject()->addComponent<InputField>();
    f->setTextComponent(text);
    f->setPlaceholder(hint);
    return f;
}

ScrollRect* UiFactory::scrollView(Transform* parent, const std::string& name) {
    GameObject* obj = object(parent, name);
    // Gives the gaps between the content's children something to hit, so a drag can start there
    // too.
    obj->addComponent<Image>(glm::vec4(1, 1, 1, 0));
    GameObject* viewport = object(&obj->transform(), "Viewport");
    rect(viewport)->stretch();
    viewport->addComponent<RectMask>();
    GameObject* content = object(&viewport->transform(), "Content");
    RectTransform* c = rect(content);
    // Anchored across the viewport's top edge with the pivot at the top, the content keeps its
    // upper edge in place and grows downwards as children are added. Its width follows the
    // viewport through the zero size delta, which leaves only the height to the fitter.
    c->setAnchors({0, 1}, {1, 1});
    c->setPivot({0.5f, 1});
    c->setSizeDelta({0, 0});
    c->setAnchoredPosition({0, 0});
    content->addComponent<ContentSizeFitter>(false, true);
    auto* s = obj->addComponent<ScrollRect>();
    s->setContent(c);
    s->setViewport(rect(viewport));
    return s;
}

Animator* UiFactory::progressBar(Transform* parent, const std::string& name, glm::vec4 color) {
    Image* track = image(parent, name, theme().track, 16);
    rect(track)->setSizeDelta({480, 32});
    track->setShading(0.05f);
    Image* bar = image(&track->transform(), "Bar", color, 16);
    rect(bar)->stretch();
    bar->setShading(0.14f);
    bar->setType(Image::Type::Filled);
    bar->setFillAmount(0);
    bar->setRaycastTarget(false);
    // The Animator sits on the bar, not the track, because the clip drives the fill amount of the
    // Image on its own object. Callers show progress by playing "Idle" at a normalised time, 0.25
    // for a quarter full; with the speed at 0 it stays there instead of running on.
    auto* animator = bar->gameObject()->addComponent<Animator>();
    animator->addState("Idle", AnimationClip::fill());
    // The bar shows exactly the point it is played at.
    animator->setSpeed(0);
    return animator;
}

} // namespace engine
