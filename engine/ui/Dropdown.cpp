/*
 * Keeps a chosen index into a list of options, shows that option in a caption and builds a popup
 * for changing it. Opening creates two objects under the root canvas: a full-screen blocker, then
 * the list with one button per option. Picking an item sets the value and closes the popup, while
 * pressing the blocker only closes it. The index is clamped whenever options or value are set, so
 * the caption can look it up directly.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The open popup is left out, so a copy does not take hold of the list and blocker that belong to
// the original.
Dropdown::Dropdown(const Dropdown& other)
    : Selectable(other),
      onValueChanged(other.onValueChanged),
      options_(other.options_),
      value_(other.value_),
      caption_(other.caption_),
      style_(other.style_) {}

int Dropdown::clampIndex(int index) const {
    // With no options 0 is only a placeholder, so refreshCaption() tests for an empty list before
    // indexing.
    if (options_.empty()) return 0;
    return std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::setOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    // A shorter list pulls the index in: 4 becomes 2 when three options remain. onValueChanged is
    // not invoked for this.
    value_ = clampIndex(value_);
    refreshCaption();
}

void Dropdown::setValue(int index) {
    index = clampIndex(index);
    if (index == value_) return;
    value_ = index;
    refreshCaption();
    // Comes last, so listeners already see the new value and caption.
    onValueChanged.invoke(this, value_);
}

void Dropdown::setValueWithoutNotify(int index) {
    value_ = clampIndex(index);
    refreshCaption();
}

void Dropdown::setCaption(Text* caption) {
    caption_ = caption;
    refreshCaption();
}

void Dropdown::refreshCaption() {
    if (Text* t = caption_.get()) t->setText(options_.empty() ? std::string() : options_[static_cast<size_t>(value_)]);
}

void Dropdown::awake() {
    Selectable::awake();
    refreshCaption();
}

void Dropdown::onDisable() {
    Selectable::onDisable();
    // The popup hangs under the root canvas and not under this object, so it has to be closed
    // explicitly.
    hide();
}

void Dropdown::onPointerClick(const PointerEvent&) {
    if (!isInteractable()) return;
    if (expanded()) hide();
    else show();
}

void Dropdown::hide() {
    destroy(list_.get());
    destroy(blocker_.get());
    list_.reset();
    blocker_.reset();
}

void Dropdown::show() {
    if (expanded() || options_.empty()) return;
    auto* self = gameObject()->getComponent<RectTransform>();
    GameObject* root = nullptr;
    // The walk goes on to the top of the tree, so with nested canvases the outermost one is used.
    for (Transform* t = &transform(); t; t = t->parent())
        if (t->gameObject()->getComponent<Canvas>()) root = t->gameObject();
    if (!self || !root) return;
    auto* rootRt = root->getComponent<RectTransform>();
    if (!rootRt) return;
    Ref<Dropdown> ref(this);

    // A full-screen catcher of presses outside the list.
    GameObject* blocker = GameObject::create("Blocker", &root->transform());
    blocker->addComponent<RectTransform>()->stretch();
    blocker->addComponent<Image>(glm::vec4(0, 0, 0, 0));
    // The listener holds a Ref and tests it, as the dropdown may be gone by the time of the press.
    blocker->addComponent<Button>()->onClick.addListener([ref] {
        if (Dropdown* d = ref.get()) d->hide();
    });
    blocker_ = blocker;

    auto corners = self->worldCorners();
    // The list becomes a child of the root, so the corners are converted to the root's local
    // coordinates.
    glm::vec2 lo = rootRt->screenToLocal(corners[0]), hi = rootRt->screenToLocal(corners[2]);
    UiRect rootRect = rootRt->rect();
    const float pad = 10;
    const float height = style_.itemHeight * static_cast<float>(options_.size()) + 2 * pad;
    const float width = hi.x - lo.x;
    // y points up: the list hangs 8 units below the dropdown, or sits 8 above it if it would cross
    // the root's lower edge. With lo.y = -500, hi.y = -440, height 260 and the edge at -640, the
    // bottom would be -768, so top becomes -172.
    float top = lo.y - 8;
    if (top - height < rootRect.y) top = hi.y + 8 + height;

    GameObject* list = GameObject::create("Dropdown List", &root->transform());
    auto* listRt = list->addComponent<RectTransform>();
    // With the pivot at the top left, the position set below is that corner and the height extends
    // downwards.
    listRt->setPivot({0, 1});
    listRt->setSizeDelta({width, height});
    listRt->setAnchoredPosition({lo.x, top});
    auto* panel = list->addComponent<Image>(style_.panelColor);
    panel->setCornerRadius(style_.cornerRadius);
    panel->setShadow({0.1f, 0.05f, 0.2f, 0.28f}, {0, -6}, 18);
    list_ = list;

    for (size_t i = 0; i < options_.size(); ++i) {
        GameObject* item = GameObject::create("Item " + std::to_string(i), &list->transform());
        auto* rt = item->addComponent<RectTransform>();
        // Stretched along the list's top edge; the negative width below leaves `pad` free on
        // either side.
        rt->setAnchors({0, 1}, {1, 1});
        rt->setPivot({0.5f, 1});
        rt->setSizeDelta({-2 * pad, style_.itemHeight});
        // With items 60 high, item 2 starts 10 + 120 = 130 below the list's top.
        rt->setAnchoredPosition({0, -pad - style_.itemHeight * static_cast<float>(i)});
        bool chosen = static_cast<int>(i) == value_;
        auto* bg = item->addComponent<Image>(chosen ? style_.selectedColor : glm::vec4(1, 1, 1, 0));
        bg->setCornerRadius(style_.cornerRadius * 0.7f);
        int index = static_cast<int>(i);
        item->addComponent<Button>()->onClick.addListener([ref, index] {
            if (Dropdown* d = ref.get()) {
                // Picking the current option invokes no onValueChanged but still closes the list.
                d->setValue(index);
                d->hide();
            }
        });
        GameObject* label = GameObject::create("Label", &item->transform());
        label->addComponent<RectTransform>()->stretch({28, 0, 56, 0});
        auto* text = label->addComponent<Text>(options_[i]);
        text->setFontSize(style_.fontSize);
        text->setColor(style_.textColor);
        text->setAlignment(HorizontalAlign::Left, VerticalAlign::Middle);
        text->setWrap(false);
        // Keeps the label from taking presses meant for the item's button.
        text->setRaycastTarget(false);
        if (chosen) {
            GameObject* mark = GameObject::create("Mark", &item->transform());
            mark->addComponent<RectTransform>()->place({1, 0.5f}, {-24, 0}, {16, 16});
            mark->addComponent<Image>(style_.markColor)->setCornerRadius(8);
            mark->getComponent<Image>()->setRaycastTarget(false);
        }
    }
}

} // namespace engine
