#include "engine/ui/UiBuilder.h"

#include "engine/core/FloatText.h"

#include <charconv>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/PopupOpener.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

UiPlace UiPlace::at(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    return {anchor, anchor, anchor, position, size};
}

UiPlace UiPlace::topLeft(float x, float y, float w, float h) { return {{0, 1}, {0, 1}, {0, 1}, {x, -y}, {w, h}}; }

UiPlace UiPlace::stretch(glm::vec4 insets) {
    // Same arithmetic as RectTransform::stretch: centre offset and size less the insets.
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {(insets.x - insets.z) * 0.5f, (insets.y - insets.w) * 0.5f},
            {-(insets.x + insets.z), -(insets.y + insets.w)}};
}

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

/// Restores the factory's theme when a build ends.
class ThemeScope {
public:
    explicit ThemeScope(const UiTheme& theme) : previous_(&UiFactory::theme()) { UiFactory::setTheme(theme); }
    ~ThemeScope() { UiFactory::setTheme(*previous_); }
    ThemeScope(const ThemeScope&) = delete;
    ThemeScope& operator=(const ThemeScope&) = delete;

private:
    const UiTheme* previous_;
};

/// A listener that calls the named method of the controller (re-pointed in copies).
std::function<void(const std::string&)> caller(Component* controller, const std::string& method) {
    Ref<Component> ref(controller);
    return [ref, method](const std::string& arg) {
        if (Component* c = ref.get()) c->callMethod(method, arg);
    };
}

} // namespace

std::string UiBuilder::valueText(float v) {
    return FloatText::format(v);
}

void UiBuilder::error(const std::string& path, const std::string& what) {
    std::string line = "screen \"" + screen_ + "\": " + path + ": " + what;
    Log::error(line);
    errors_.push_back(std::move(line));
}

UiBuild UiBuilder::build(Transform* parent, const UiNode& root) {
    ThemeScope scope(theme_);
    errors_.clear();
    openers_.clear();
    UiBuild out;
    out.root = make(parent, root, root.name_, controller_);
    for (const Opener& o : openers_) {
        Transform* found = nullptr;
        // Templates usually sit beside the opening button's card: search the whole hierarchy.
        Transform* top = &out.root->transform();
        while (top->parent()) top = top->parent();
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
        if (!o.openOnClick) continue;
        if (auto* b = o.button->getComponent<Button>()) {
            Ref<PopupOpener> ref(opener);
            b->onClick.addListener([ref] {
                if (PopupOpener* p = ref.get()) p->open();
            });
        }
    }
    out.errors = errors_;
    return out;
}

GameObject* UiBuilder::make(Transform* parent, const UiNode& n, const std::string& path, Component* controller) {
    const UiTheme& t = theme_;
    glm::vec4 color = toneColor(t, n.tone_, glm::vec4(0));
    if (n.color_) color = *n.color_;
    bool hasColor = n.tone_ != UiTone::Default || n.color_;
    std::string text = n.text_.value_or("");

    GameObject* obj = nullptr;
    Text* label = nullptr;   // the text the key and text style go to
    Transform* inner = nullptr; // where children go
    switch (n.kind_) {
    case UiKind::Object: obj = UiFactory::object(parent, n.name_); break;
    case UiKind::Image: obj = UiFactory::image(parent, n.name_, hasColor ? color : glm::vec4(1))->gameObject(); break;
    case UiKind::Panel:
        obj = UiFactory::panel(parent, n.name_)->gameObject();
        if (hasColor) obj->getComponent<Image>()->setColor(color);
        break;
    case UiKind::Label:
        label = UiFactory::label(parent, n.name_, text, n.fontSize_ > 0 ? n.fontSize_ : t.fontSize,
                                 toneColor(t, n.textTone_, hasColor ? color : t.text), n.align_.value_or(HorizontalAlign::Center));
        obj = label->gameObject();
        break;
    case UiKind::Button: {
        Button* b = UiFactory::button(parent, n.name_, text, hasColor ? color : t.primary);
        obj = b->gameObject();
        label = childComponent<Text>(obj, "Text");
        b->setInteractable(n.interactable_);
        break;
    }
    case UiKind::Slider: {
        Slider* s = UiFactory::slider(parent, n.name_, n.min_, n.max_, n.value_.value_or(n.min_));
        obj = s->gameObject();
        s->setInteractable(n.interactable_);
        break;
    }
    case UiKind::Toggle: {
        Toggle* tg = UiFactory::toggle(parent, n.name_, n.value_.value_or(0) != 0);
        obj = tg->gameObject();
        tg->setInteractable(n.interactable_);
        break;
    }
    case UiKind::Checkbox: {
        Toggle* tg = UiFactory::checkbox(parent, n.name_, text, n.value_.value_or(0) != 0);
        obj = tg->gameObject();
        label = childComponent<Text>(obj, "Label");
        tg->setInteractable(n.interactable_);
        break;
    }
    case UiKind::Dropdown: {
        std::vector<std::string> options = n.options_;
        for (const auto& k : n.optionKeys_) options.push_back(Localization::text(k));
        Dropdown* d = UiFactory::dropdown(parent, n.name_, std::move(options));
        obj = d->gameObject();
        if (n.value_) d->setValueWithoutNotify(static_cast<int>(std::lround(*n.value_)));
        d->setInteractable(n.interactable_);
        break;
    }
    case UiKind::InputField: {
        InputField* f = UiFactory::inputField(parent, n.name_, "");
        obj = f->gameObject();
        label = childComponent<Text>(obj, "Text Area/Placeholder");
        if (n.characterLimit_ > 0) f->setCharacterLimit(n.characterLimit_);
        f->setInteractable(n.interactable_);
        break;
    }
    case UiKind::ScrollView: {
        ScrollRect* s = UiFactory::scrollView(parent, n.name_);
        obj = s->gameObject();
        inner = &s->content()->transform();
        break;
    }
    case UiKind::ProgressBar: {
        Animator* a = UiFactory::progressBar(parent, n.name_, hasColor ? color : t.success);
        obj = a->transform().parent()->gameObject();
        if (n.value_) a->play("Idle", 0, *n.value_);
        break;
    }
    }
    if (!inner) inner = &obj->transform();
    if (n.kind_ == UiKind::InputField && n.text_) {
        // An input field's literal text is its placeholder, like its key.
        if (label) label->setText(*n.text_);
    }

    // Placement.
    RectTransform* rt = UiFactory::rect(obj);
    if (n.place_) {
        rt->setAnchors(n.place_->anchorMin, n.place_->anchorMax);
        rt->setPivot(n.place_->pivot);
        rt->setSizeDelta(n.place_->sizeDelta);
        rt->setAnchoredPosition(n.place_->position);
    }
    if (n.size_) rt->setSizeDelta(*n.size_);
    if (n.preferred_) obj->addComponent<LayoutElement>(n.preferred_->x, n.preferred_->y);

    // Look.
    if (auto* img = obj->getComponent<Image>()) {
        if (n.radius_) img->setCornerRadius(*n.radius_);
        if (n.shading_) img->setShading(*n.shading_);
        if (n.gradient_) img->setGradient(n.gradient_->a, n.gradient_->b);
        if (n.outline_) img->setOutline(n.outline_->color, n.outline_->width);
        if (n.shadow_) img->setShadow(n.shadow_->color, n.shadow_->offset, n.shadow_->blur);
        if (!n.sprite_.empty()) {
            if (!img->loadSprite(n.sprite_)) error(path, "no sprite \"" + n.sprite_ + "\"");
            img->setPreserveAspect(n.preserveAspect_);
        }
        if (!n.raycast_) img->setRaycastTarget(false);
    }
    if (label) {
        if (n.kind_ != UiKind::Label) {
            if (n.fontSize_ > 0) label->setFontSize(n.fontSize_);
            if (n.textTone_ != UiTone::Default || n.textColor_)
                label->setColor(n.textColor_.value_or(toneColor(t, n.textTone_, t.text)));
        } else if (n.textColor_) {
            label->setColor(*n.textColor_);
        }
        if (n.bold_) label->setBold(*n.bold_);
        if (n.align_ && n.kind_ != UiKind::Label) label->setAlignment(*n.align_, n.valign_);
        if (n.kind_ == UiKind::Label) label->setAlignment(n.align_.value_or(HorizontalAlign::Center), n.valign_);
        if (n.wrap_) label->setWrap(*n.wrap_);
        if (n.lineSpacing_ > 0) label->setLineSpacing(n.lineSpacing_);
        if (!n.key_.empty()) label->gameObject()->addComponent<LocalizedText>(n.key_);
    } else if (!n.key_.empty()) {
        error(path, "a " + std::string(n.kind_ == UiKind::Object ? "group" : "widget") + " of this kind has no text for key \"" +
                        n.key_ + "\"");
    }

    // Layout group.
    switch (n.layout_.type) {
    case UiLayout::Type::None: break;
    case UiLayout::Type::Column:
    case UiLayout::Type::Row: {
        LinearLayoutGroup* g = nullptr;
        if (n.layout_.type == UiLayout::Type::Column)
            g = inner->gameObject()->addComponent<VerticalLayoutGroup>();
        else
            g = inner->gameObject()->addComponent<HorizontalLayoutGroup>();
        g->setPadding(n.layout_.padding);
        g->setSpacing(n.layout_.spacing);
        g->setChildControlSize(n.layout_.controlWidth, n.layout_.controlHeight);
        g->setChildForceExpand(n.layout_.expandWidth, n.layout_.expandHeight);
        break;
    }
    case UiLayout::Type::Grid: {
        auto* g = inner->gameObject()->addComponent<GridLayoutGroup>();
        g->setPadding(n.layout_.padding);
        g->setCellSize(n.layout_.cellSize);
        g->setSpacing(n.layout_.gridSpacing);
        if (n.layout_.columns > 0) g->setConstraint(GridLayoutGroup::Constraint::FixedColumnCount, n.layout_.columns);
        break;
    }
    }

    if (n.controller_) controller = n.controller_(*obj);
    bind(n, *obj, path, controller);
    if (!n.opens_.empty()) {
        if (n.kind_ != UiKind::Button && n.openOnClick_) error(path, "only a button opens a dialog");
        else openers_.push_back({obj, path, n.opens_, n.openOnClick_});
    }

    for (const UiNode& c : n.children_) make(inner, c, path + "/" + c.name_, controller);
    for (const auto& fn : n.with_) fn(*obj);
    if (n.template_ || !n.active_) obj->setActive(false);
    return obj;
}

void UiBuilder::bind(const UiNode& n, GameObject& obj, const std::string& path, Component* controller) {
    auto check = [&](const std::string& method, const char* what) -> bool {
        if (method.empty()) return false;
        if (!controller) {
            error(path, std::string(what) + " handler \"" + method + "\" but no controller");
            return false;
        }
        if (!controller->methods().find(method)) {
            error(path, "no method \"" + method + "\" on " + controller->typeName());
            return false;
        }
        return true;
    };
    if (check(n.onClick_, "click")) {
        if (auto* b = obj.getComponent<Button>()) {
            auto call = caller(controller, n.onClick_);
            b->onClick.addListener([call] { call({}); });
        } else {
            error(path, "only a button has a click handler (\"" + n.onClick_ + "\")");
        }
    }
    if (check(n.onChange_, "change")) {
        auto call = caller(controller, n.onChange_);
        if (auto* s = obj.getComponent<Slider>())
            s->onValueChanged.addListener([call](float v) { call(valueText(v)); });
        else if (auto* t = obj.getComponent<Toggle>())
            t->onValueChanged.addListener([call](bool v) { call(v ? "1" : "0"); });
        else if (auto* d = obj.getComponent<Dropdown>())
            d->onValueChanged.addListener([call](int v) { call(std::to_string(v)); });
        else if (auto* f = obj.getComponent<InputField>())
            f->onValueChanged.addListener([call](const std::string& v) { call(v); });
        else
            error(path, "this widget has no change handler (\"" + n.onChange_ + "\")");
    }
    if (check(n.onSubmit_, "submit")) {
        if (auto* f = obj.getComponent<InputField>()) {
            auto call = caller(controller, n.onSubmit_);
            f->onEndEdit.addListener([call](const std::string& v) { call(v); });
        } else {
            error(path, "only an input field has a submit handler (\"" + n.onSubmit_ + "\")");
        }
    }
}

} // namespace engine
