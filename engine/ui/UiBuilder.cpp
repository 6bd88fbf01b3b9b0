/*
 * Builds a hierarchy of game objects from a tree of UiNode descriptions. build() sets the theme
 * and starts make(), which creates each node's widget, styles it, adds its controllers and
 * handlers, recurses into the children and fills the controllers' fields last. Controllers are
 * handed down the recursion, so a node can name methods of its ancestors' controllers. Dialog
 * openers are collected on the way and resolved once the whole tree exists. A mistake in a
 * description does not stop the build: it is logged, gathered in errors_ and copied into the
 * returned UiBuild.
 */
#include "engine/ui/UiBuilder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

#include "engine/core/FloatText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Popup.h"
#include "engine/ui/PopupOpener.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

// The anchor serves as pivot too, so `position` is the offset between matching points of parent
// and widget: anchor (1, 1) with position (-10, -10) puts the top-right corner 10 units inside the
// parent's.
UiPlace UiPlace::at(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    return {anchor, anchor, anchor, position, size};
}

// `y` counts downwards from the parent's top edge and is negated because positions grow upwards: y
// = 20 becomes -20.
UiPlace UiPlace::topLeft(float x, float y, float w, float h) { return {{0, 1}, {0, 1}, {0, 1}, {x, -y}, {w, h}}; }

// Insets are left, bottom, right, top. With (10, 20, 30, 40) the offset is (-10, -10) and the size
// delta (-40, -60); in a parent 200 wide the widget is 160 wide and runs from 10 to 170, leaving
// 30 on the right.
UiPlace UiPlace::stretch(glm::vec4 insets) {
    // Same arithmetic as RectTransform::stretch: centre offset and size less the insets.
    return {{0, 0},
            {1, 1},
            {0.5f, 0.5f},
            {(insets.x - insets.z) * 0.5f, (insets.y - insets.w) * 0.5f},
            {-(insets.x + insets.z), -(insets.y + insets.w)}};
}

// Spans the parent's width and hangs from its top edge. With left 10 and right 30 the band is 40
// narrower than the parent and its centre moves 10 to the left.
UiPlace UiPlace::topBand(float height, float left, float right) {
    return {{0, 1}, {1, 1}, {0.5f, 1}, {(left - right) * 0.5f, 0}, {-(left + right), height}};
}

namespace {

glm::vec4 toneColor(const UiTheme& t, UiTone tone, glm::vec4 fallback) {
    switch (tone) {
        case UiTone::Default: return fallback;
        case UiTone::Background: return t.background;
        case UiTone::Panel: return t.panel;
        case UiTone::PanelAlt: return t.panelAlt;
        case UiTone::Primary: return t.primary;
        case UiTone::Secondary: return t.secondary;
        case UiTone::Accent: return t.accent;
        case UiTone::Success: return t.success;
        case UiTone::Text: return t.text;
        case UiTone::MutedText: return t.mutedText;
        case UiTone::OnColor: return t.onColor;
        case UiTone::Track: return t.track;
        case UiTone::Field: return t.field;
    }
    return fallback;
}

/// The child object's component at a path under `obj`, or null.
template <class T>
T* childComponent(GameObject* obj, std::string_view path) {
    Transform* t = obj->transform().find(path);
    return t ? t->gameObject()->getComponent<T>() : nullptr;
}

GameObject* childObject(GameObject* obj, std::string_view path) {
    Transform* t = obj->transform().find(path);
    return t ? t->gameObject() : nullptr;
}

/// Restores the factory's theme when a build ends.
class ThemeScope {
public:
    // Remembers the current theme before replacing it; the destructor puts it back even when a
    // build leaves by an exception.
    explicit ThemeScope(const UiTheme& theme) : previous_(&UiFactory::theme()) { UiFactory::setTheme(theme); }
    ~ThemeScope() { UiFactory::setTheme(*previous_); }
    ThemeScope(const ThemeScope&) = delete;
    ThemeScope& operator=(const ThemeScope&) = delete;

private:
    // Points at the earlier theme instead of copying it, so that theme must outlive the scope.
    const UiTheme* previous_;
};

/// A listener that calls the named method of the controller (re-pointed in copies).
std::function<void(const std::string&)> caller(Component* controller, const std::string& method) {
    // The listener goes through the Ref at each call and does nothing when it yields null, so it
    // never holds a bare pointer to the controller.
    Ref<Component> ref(controller);
    return [ref, method](const std::string& arg) {
        if (Component* c = ref.get()) c->callMethod(method, arg);
    };
}

} // namespace

std::string UiBuilder::valueText(float v) { return FloatText::format(v); }

// Adds to errors_ and returns, so callers carry on with the rest of the node. build() empties the
// list at its start, which keeps the errors of one build apart from the next.
void UiBuilder::error(const std::string& path, const std::string& what) {
    std::string line = "screen \"" + screen_ + "\": " + path + ": " + what;
    Log::error(line);
    errors_.push_back(std::move(line));
}

// Returns null after recording the miss in `errors`, so callers must check the result. A null root
// is treated as a miss.
GameObject* UiBuild::get(std::string_view path) {
    Transform* t = root ? root->transform().find(path) : nullptr;
    if (!t) missing(path, "nothing here");
    return t ? t->gameObject() : nullptr;
}

// Puts the root's name before the path, which gives the same form as the builder's own lines:
// screen "shop": Root/Card/Title: nothing here.
void UiBuild::missing(std::string_view path, const std::string& what) {
    std::string line =
        "screen \"" + screen + "\": " + (root ? root->name() + "/" : std::string()) + std::string(path) + ": " + what;
    Log::error(line);
    errors.push_back(std::move(line));
}

// The theme scope covers the whole call, including the callbacks in with_, so widgets they make
// through UiFactory get this builder's theme as well.
UiBuild UiBuilder::build(Transform* parent, const UiNode& root) {
    ThemeScope scope(theme_);
    errors_.clear();
    openers_.clear();
    UiBuild out;
    out.screen = screen_;
    out.root = make(parent, root, root.name_, controllers_);
    for (const Opener& o : openers_) {
        Transform* found = nullptr;
        // Templates usually sit beside the opening button's card: search the whole hierarchy.
        Transform* top = &out.root->transform();
        while (top->parent()) top = top->parent();
        // Depth first, with the last child taken first, so of two objects with the same name the
        // one under the later sibling wins. The search starts at the topmost ancestor, so a
        // template's name should be unique in the whole hierarchy, not just in this screen.
        std::vector<Transform*> stack{top};
        while (!stack.empty() && !found) {
            Transform* t = stack.back();
            stack.pop_back();
            if (t->gameObject()->name() == o.templateName) found = t;
            for (int i = 0; i < t->childCount(); ++i) stack.push_back(t->child(i));
        }
        if (!found) {
            error(o.path, "no template \"" + o.templateName + "\" to open");
            continue;
        }
        auto* opener = o.button->addComponent<PopupOpener>(found->gameObject());
        // The opener component is added either way; without openOnClick it waits for other code to
        // call it.
        if (!o.openOnClick) continue;
        if (auto* b = o.button->getComponent<Button>()) {
            Ref<PopupOpener> ref(opener);
            b->onClick.addListener([ref] {
                if (PopupOpener* p = ref.get()) p->open();
            });
        }
    }
    // Copied after the opener loop so that missing templates are included.
    out.errors = errors_;
    return out;
}

// `controllers` is taken by value: what this node adds reaches its descendants but not its
// siblings or its parent. The steps depend on their order, because handlers need the widget and
// controllers, while fields need the finished children.
GameObject* UiBuilder::make(Transform* parent, const UiNode& n, const std::string& path,
                            std::vector<Component*> controllers) {
    Made m = makeWidget(parent, n);
    place(n, *m.obj);
    look(n, *m.obj, path);
    textStyle(n, m, path);
    // Layout goes on `inner`, the object that receives the children; for a scroll view that is the
    // content, while placing and look apply to the outer object.
    layout(n, *m.inner);
    // Must come before bindHandlers(), which looks for a Button to attach the click handler to.
    if (n.clickable_ && !m.obj->getComponent<Button>()) m.obj->addComponent<Button>();
    if (n.switchedOff_)
        if (auto* widget = m.obj->getComponent<Selectable>()) widget->setEnabled(false);
    // An object with controllers is switched off before they are added and back on only after its
    // children and fields are done. Controller code that waits for an active object therefore
    // finds its fields filled.
    const bool wiring = !n.controllers_.empty() && m.obj->activeSelf();
    if (wiring) m.obj->setActive(false);
    for (const auto& add : n.controllers_) controllers.push_back(add(*m.obj));
    bindHandlers(n, *m.obj, path, controllers);
    if (!n.opens_.empty()) {
        // The test is on the kind, not on the component, so an image made clickable is refused
        // here too. With openOnClick_ off, any kind may carry an opener.
        if (n.kind_ != UiKind::Button && n.openOnClick_) error(path, "only a button opens a dialog");
        else openers_.push_back({m.obj, path, n.opens_, n.openOnClick_});
    }
    // Negative means no popup, 1 a popup with a dimmed background, and other values a popup
    // without one.
    if (n.popup_ >= 0) m.obj->addComponent<Popup>()->setDimBackground(n.popup_ == 1);

    std::vector<GameObject*> kids;
    // The children are kept in `kids` so that bindFields() can tell them from the widget's own
    // parts.
    for (const UiNode& c : n.children_) kids.push_back(make(m.inner, c, path + "/" + c.name_, controllers));
    // Runs when the children exist but the fields are still unbound, so parts added here can be
    // found by bindFields().
    for (const auto& fn : n.with_) fn(*m.obj);
    bindFields(n, m, path, controllers, kids);
    // If several siblings ask for this, the one built last ends up first.
    if (n.firstSibling_) m.obj->transform().setAsFirstSibling();
    // A template or inactive node stays off even when the wiring step switched it off temporarily.
    if (n.template_ || !n.active_) m.obj->setActive(false);
    else if (wiring) m.obj->setActive(true);
    return m.obj;
}

// Fills in Made: `obj` is the object to place, `inner` the parent for children, `label` the text
// to style and `entry` the typed text of an input field. `label` and `entry` stay null for kinds
// without them.
UiBuilder::Made UiBuilder::makeWidget(Transform* parent, const UiNode& n) const {
    const UiTheme& t = theme_;
    glm::vec4 color = toneColor(t, n.tone_, glm::vec4(0));
    if (n.color_) color = *n.color_;
    // Separates a chosen colour from none, so that each kind can fall back to its own: white for
    // images, the primary colour for buttons, success for progress bars.
    const bool hasColor = n.tone_ != UiTone::Default || n.color_;
    const std::string text = n.text_.value_or("");

    Made m;
    switch (n.kind_) {
        case UiKind::Object: m.obj = UiFactory::object(parent, n.name_); break;
        case UiKind::Image:
            m.obj = UiFactory::image(parent, n.name_, hasColor ? color : glm::vec4(1))->gameObject();
            break;
        case UiKind::Panel:
            m.obj = UiFactory::panel(parent, n.name_)->gameObject();
            if (hasColor) m.obj->getComponent<Image>()->setColor(color);
            break;
        case UiKind::Label: {
            const float size = n.fontSize_ > 0 ? n.fontSize_ : t.fontSize;
            // A text tone beats the node's colour, which beats the theme's text colour;
            // textStyle() may still replace the result with textColor_.
            const glm::vec4 ink = toneColor(t, n.textTone_, hasColor ? color : t.text);
            const HorizontalAlign align = n.align_.value_or(HorizontalAlign::Center);
            if (n.textMaker_) {
                // A text maker supplies its own Text component, so the settings UiFactory::label()
                // takes as arguments are applied by hand here.
                m.obj = UiFactory::object(parent, n.name_);
                m.label = n.textMaker_(*m.obj);
                m.label->setText(text);
                m.label->setFontSize(size);
                m.label->setColor(ink);
                m.label->setAlignment(align, VerticalAlign::Middle);
            } else {
                m.label = UiFactory::label(parent, n.name_, text, size, ink, align);
            }
            m.obj = m.label->gameObject();
            break;
        }
        case UiKind::Button: {
            Button* b = UiFactory::button(parent, n.name_, text, hasColor ? color : t.primary);
            m.obj = b->gameObject();
            m.label = childComponent<Text>(m.obj, "Text");
            b->setInteractable(n.interactable_);
            break;
        }
        case UiKind::Slider: {
            Slider* s = UiFactory::slider(parent, n.name_, n.min_, n.max_, n.value_.value_or(n.min_));
            m.obj = s->gameObject();
            s->setInteractable(n.interactable_);
            // Disabling the slider stops input and hiding the handle area removes the grip, while
            // the fill still shows the value.
            if (n.readOnly_) {
                s->setEnabled(false);
                if (GameObject* handle = childObject(m.obj, "Handle Slide Area")) handle->setActive(false);
            }
            break;
        }
        case UiKind::Toggle: {
            Toggle* tg = UiFactory::toggle(parent, n.name_, n.value_.value_or(0) != 0);
            m.obj = tg->gameObject();
            tg->setInteractable(n.interactable_);
            break;
        }
        case UiKind::Checkbox: {
            Toggle* tg = UiFactory::checkbox(parent, n.name_, text, n.value_.value_or(0) != 0);
            m.obj = tg->gameObject();
            m.label = childComponent<Text>(m.obj, "Label");
            tg->setInteractable(n.interactable_);
            break;
        }
        case UiKind::Dropdown: {
            // Literal options come before the translated ones, and value_ indexes the joined list:
            // with two literals, the first key is option 2.
            std::vector<std::string> options = n.options_;
            for (const auto& k : n.optionKeys_) options.push_back(Localization::text(k));
            Dropdown* d = UiFactory::dropdown(parent, n.name_, std::move(options));
            m.obj = d->gameObject();
            if (n.value_) d->setValueWithoutNotify(static_cast<int>(std::lround(*n.value_)));
            d->setInteractable(n.interactable_);
            break;
        }
        case UiKind::InputField: {
            InputField* f = UiFactory::inputField(parent, n.name_, "");
            m.obj = f->gameObject();
            m.label = childComponent<Text>(m.obj, "Text Area/Placeholder");
            m.entry = childComponent<Text>(m.obj, "Text Area/Text");
            if (n.characterLimit_ > 0) f->setCharacterLimit(n.characterLimit_);
            if (n.multiLine_) f->setLineType(InputField::LineType::MultiLine);
            f->setInteractable(n.interactable_);
            // An input field's literal text is its placeholder, like its key.
            if (n.text_ && m.label) m.label->setText(*n.text_);
            // Comes after the character limit and line type, so both are already set when the text
            // goes in.
            if (n.entered_) f->setTextWithoutNotify(*n.entered_);
            break;
        }
        case UiKind::ScrollView: {
            ScrollRect* s = UiFactory::scrollView(parent, n.name_);
            m.obj = s->gameObject();
            m.inner = &s->content()->transform();
            if (n.scrollSensitivity_) s->setScrollSensitivity(*n.scrollSensitivity_);
            if (!n.contentName_.empty()) s->content()->gameObject()->setName(n.contentName_);
            // Pins the content to the left edge at the viewport's full height. The zero size delta
            // leaves the width to the fitter, which is switched to follow the content sideways
            // only.
            if (n.sideways_) {
                s->setHorizontal(true);
                s->setVertical(false);
                RectTransform* content = s->content();
                content->setAnchors({0, 0}, {0, 1});
                content->setPivot({0, 0.5f});
                content->setSizeDelta({0, 0});
                content->setAnchoredPosition({0, 0});
                if (auto* fitter = content->gameObject()->getComponent<ContentSizeFitter>())
                    fitter->setFit(true, false);
            }
            break;
        }
        case UiKind::ProgressBar: {
            Animator* a = UiFactory::progressBar(parent, n.name_, hasColor ? color : t.success);
            // The Animator sits on a child of the bar, so the widget to place is that child's
            // parent.
            m.obj = a->transform().parent()->gameObject();
            if (n.value_) a->play("Idle", 0, *n.value_);
            break;
        }
    }
    if (!m.inner) m.inner = &m.obj->transform();
    return m;
}

// Without place_ the rectangle keeps what the factory gave it. size_ is applied after place_ and
// replaces its size delta, so on stretched anchors it is a difference from the parent's size, not
// an absolute size.
void UiBuilder::place(const UiNode& n, GameObject& obj) {
    RectTransform* rt = UiFactory::rect(&obj);
    if (n.place_) {
        rt->setAnchors(n.place_->anchorMin, n.place_->anchorMax);
        rt->setPivot(n.place_->pivot);
        rt->setSizeDelta(n.place_->sizeDelta);
        rt->setAnchoredPosition(n.place_->position);
    }
    if (n.size_) rt->setSizeDelta(*n.size_);
    if (n.preferred_) obj.addComponent<LayoutElement>(n.preferred_->x, n.preferred_->y);
    if (n.rotation_) obj.transform().setLocalEulerAngles({0, 0, *n.rotation_});
}

void UiBuilder::look(const UiNode& n, GameObject& obj, const std::string& path) {
    auto* img = obj.getComponent<Image>();
    if (!img) {
        // Only a sprite is reported when there is no Image; corner radius, shadow and the other
        // settings are just not applied.
        if (!n.sprite_.empty() || n.drawnSprite_) error(path, "only an image, a button or a panel shows a sprite");
        return;
    }
    if (n.radius_) img->setCornerRadius(*n.radius_);
    if (n.shading_) img->setShading(*n.shading_);
    if (n.gradient_) img->setGradient(n.gradient_->a, n.gradient_->b);
    if (n.outline_) img->setOutline(n.outline_->color, n.outline_->width);
    if (n.shadow_) img->setShadow(n.shadow_->color, n.shadow_->offset, n.shadow_->blur);
    if (!n.sprite_.empty() && !img->loadSprite(n.sprite_)) error(path, "no sprite \"" + n.sprite_ + "\"");
    // Set after the named sprite, so a drawn sprite wins when a node has both.
    if (n.drawnSprite_) img->setSprite(n.drawnSprite_);
    if (n.preserveAspect_) img->setPreserveAspect(*n.preserveAspect_);
    if (!n.raycast_) img->setRaycastTarget(false);
}

void UiBuilder::textStyle(const UiNode& n, const Made& m, const std::string& path) {
    Text* label = m.label;
    if (!label) {
        if (!n.key_.empty())
            error(path, "a " + std::string(n.kind_ == UiKind::Object ? "group" : "widget") +
                            " of this kind has no text for key \"" + n.key_ + "\"");
        if (n.textInsets_ || n.bestFit_ || n.truncate_) error(path, "a widget of this kind has no text to style");
        return;
    }
    const UiTheme& t = theme_;
    // A label got its size and tone in makeWidget(), so only the other kinds need them here.
    const bool ownText = n.kind_ == UiKind::Label;
    if (!ownText) {
        if (n.fontSize_ > 0) label->setFontSize(n.fontSize_);
        if (n.textTone_ != UiTone::Default || n.textColor_)
            label->setColor(n.textColor_.value_or(toneColor(t, n.textTone_, t.text)));
    } else if (n.textColor_) {
        label->setColor(*n.textColor_);
    }
    // An input field's entered text lines up with its placeholder.
    for (Text* part : {label, m.entry}) {
        if (!part) continue;
        // A label is always aligned, with the centre as default. Other widgets keep the factory's
        // alignment unless align_ is set, so valign_ counts there only together with it.
        if (ownText) part->setAlignment(n.align_.value_or(HorizontalAlign::Center), n.valign_);
        else if (n.align_) part->setAlignment(*n.align_, n.valign_);
        if (n.wrap_) part->setWrap(*n.wrap_);
        // Labels are left out because their rectangle is the node's own, already set by place().
        if (n.textInsets_ && !ownText) UiFactory::rect(part->gameObject())->stretch(*n.textInsets_);
    }
    // From here on only `label` is styled; for an input field that is the placeholder, not the
    // typed text.
    if (n.bold_) label->setBold(*n.bold_);
    if (n.lineSpacing_ > 0) label->setLineSpacing(n.lineSpacing_);
    if (n.bestFit_) label->setBestFit(true, *n.bestFit_);
    if (n.truncate_) label->setTruncate(*n.truncate_);
    if (!n.key_.empty()) label->gameObject()->addComponent<LocalizedText>(n.key_);
}

void UiBuilder::layout(const UiNode& n, Transform& inner) {
    switch (n.layout_.type) {
        case UiLayout::Type::None: break;
        case UiLayout::Type::Column:
        case UiLayout::Type::Row: {
            LinearLayoutGroup* g = nullptr;
            if (n.layout_.type == UiLayout::Type::Column) g = inner.gameObject()->addComponent<VerticalLayoutGroup>();
            else g = inner.gameObject()->addComponent<HorizontalLayoutGroup>();
            g->setPadding(n.layout_.padding);
            g->setSpacing(n.layout_.spacing);
            g->setChildControlSize(n.layout_.controlWidth, n.layout_.controlHeight);
            g->setChildForceExpand(n.layout_.expandWidth, n.layout_.expandHeight);
            g->setChildAlignment(n.layout_.alignment);
            break;
        }
        case UiLayout::Type::Grid: {
            auto* g = inner.gameObject()->addComponent<GridLayoutGroup>();
            g->setPadding(n.layout_.padding);
            g->setCellSize(n.layout_.cellSize);
            g->setSpacing(n.layout_.gridSpacing);
            // Zero columns leaves the group's own constraint in place.
            if (n.layout_.columns > 0)
                g->setConstraint(GridLayoutGroup::Constraint::FixedColumnCount, n.layout_.columns);
            g->setChildAlignment(n.layout_.alignment);
            break;
        }
    }
}

void UiBuilder::bindHandlers(const UiNode& n, GameObject& obj, const std::string& path,
                             const std::vector<Component*>& controllers) {
    // The nearest controller that declares the method; error lines name the nearest one.
    auto target = [&](const std::string& method, const char* what) -> Component* {
        // An empty name means that no handler was asked for, so null is returned without an error.
        if (method.empty()) return nullptr;
        if (controllers.empty()) {
            error(path, std::string(what) + " handler \"" + method + "\" but no controller");
            return nullptr;
        }
        for (auto it = controllers.rbegin(); it != controllers.rend(); ++it)
            if ((*it)->methods().find(method)) return *it;
        // Reached when no controller in the chain has the method; the nearest one is at the back
        // because make() appends while descending.
        error(path, "no method \"" + method + "\" on " + controllers.back()->typeName());
        return nullptr;
    };
    if (Component* c = target(n.onClick_, "click")) {
        if (auto* b = obj.getComponent<Button>()) {
            auto call = caller(c, n.onClick_);
            b->onClick.addListener([call, arg = n.clickArgument_.value_or("")] { call(arg); });
        } else {
            error(path, "only a button has a click handler (\"" + n.onClick_ + "\")");
        }
    }
    if (Component* c = target(n.onChange_, "change")) {
        // Values reach the method as text: a slider's number through valueText(), a toggle as "1"
        // or "0", a dropdown's index in decimal. Starting values were set in makeWidget(), before
        // these listeners existed, so they do not trigger a call.
        auto call = caller(c, n.onChange_);
        if (auto* s = obj.getComponent<Slider>())
            s->onValueChanged.addListener([call](float v) { call(valueText(v)); });
        else if (auto* t = obj.getComponent<Toggle>())
            t->onValueChanged.addListener([call](bool v) { call(v ? "1" : "0"); });
        else if (auto* d = obj.getComponent<Dropdown>())
            d->onValueChanged.addListener([call](int v) { call(std::to_string(v)); });
        else if (auto* f = obj.getComponent<InputField>())
            f->onValueChanged.addListener([call](const std::string& v) { call(v); });
        else error(path, "this widget has no change handler (\"" + n.onChange_ + "\")");
    }
    if (Component* c = target(n.onSubmit_, "submit")) {
        if (auto* f = obj.getComponent<InputField>()) {
            auto call = caller(c, n.onSubmit_);
            f->onEndEdit.addListener([call](const std::string& v) { call(v); });
        } else {
            error(path, "only an input field has a submit handler (\"" + n.onSubmit_ + "\")");
        }
    }
}

void UiBuilder::bindFields(const UiNode& n, const Made& m, const std::string& path,
                           const std::vector<Component*>& controllers, const std::vector<GameObject*>& kids) {
    if (n.fields_.empty()) return;
    // The widget's own parts: everything under the object that no child node built.
    auto partSearch = [&](const std::function<Component*(GameObject&)>& has) -> Component* {
        // Breadth first, so the part nearest the object is found first. The loop uses an index
        // because the vector grows while it is walked. The object itself is not tested, and
        // skipping a child node leaves out its whole subtree: a button's built-in text is found, a
        // label added as its child is not.
        std::vector<Transform*> queue{&m.obj->transform()};
        for (size_t i = 0; i < queue.size(); ++i) {
            Transform* t = queue[i];
            for (int k = 0; k < t->childCount(); ++k) {
                GameObject* child = t->child(k)->gameObject();
                if (std::find(kids.begin(), kids.end(), child) != kids.end()) continue;
                if (Component* c = has(*child)) return c;
                queue.push_back(t->child(k));
            }
        }
        return nullptr;
    };
    // The search captures local variables by reference, so a filler may use it only during its own
    // call.
    UiFieldSite site{controllers, *m.obj, m.label, partSearch};
    // A filler returns an empty string on success; a problem is recorded and the remaining fields
    // are still filled.
    for (const auto& fill : n.fields_)
        if (std::string problem = fill(site); !problem.empty()) error(path, problem);
}

namespace detail {

// Gives a short type name for messages: "engine::Slider" becomes "Slider". Without the demangler
// the text from type_info is used as it is.
std::string uiTypeLabel(const std::type_info& type) {
    std::string name = type.name();
#if __has_include(<cxxabi.h>)
    int status = 0;
    if (char* plain = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status)) {
        if (status == 0) name = plain;
        // __cxa_demangle allocates its result with malloc, so it is released with free after being
        // copied into `name`.
        std::free(plain);
    }
#endif
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

} // namespace detail

} // namespace engine
