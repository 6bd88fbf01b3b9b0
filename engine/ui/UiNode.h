#pragma once
/// Screens and dialogs as values: a UiNode is one widget (its kind, object name, placement,
/// look, text and handler names) with its children; UiBuilder (engine/ui/UiBuilder.h) turns
/// a tree of them into objects. See UiBuilder.h for a complete example.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/text/TextSettings.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Component;
class GameObject;
class Text;

/// What a field binding sees while the builder fills a controller's field from a node.
struct UiFieldSite {
    const std::vector<Component*>& controllers; ///< the controllers above and on the node, innermost last
    GameObject& object; ///< the node's object
    Text* label; ///< the text the node's key goes to, or null
    /// The first component of a type on the widget's own parts (not on its node children).
    std::function<Component*(const std::function<Component*(GameObject&)>&)> partSearch;
};

namespace detail {
/// A readable class name ("Dialog_Setting", "Button") for error lines.
std::string uiTypeLabel(const std::type_info& type);

/// The nearest controller of class C in `controllers` (innermost last), or null.
template <class C>
C* nearestController(const std::vector<Component*>& controllers) {
    for (auto it = controllers.rbegin(); it != controllers.rend(); ++it)
        if (auto* c = dynamic_cast<C*>(*it)) return c;
    return nullptr;
}

/// What a field of type Ref<W> takes from a node: the object itself, the node's text, the
/// object's own W, else the first W on the widget's parts.
template <class W>
W* fieldTarget(UiFieldSite& site) {
    if constexpr (std::is_same_v<W, GameObject>) {
        return &site.object;
    } else {
        if constexpr (std::is_base_of_v<Text, W>)
            if (auto* t = dynamic_cast<W*>(site.label)) return t;
        if (W* w = site.object.getComponent<W>()) return w;
        return static_cast<W*>(site.partSearch([](GameObject& o) -> Component* { return o.getComponent<W>(); }));
    }
}

/// Hands the node's W to `assign` with the nearest controller of class C; the error line, or
/// empty.
template <class C, class W, class Assign>
std::string fillField(UiFieldSite& site, const Assign& assign) {
    C* owner = nearestController<C>(site.controllers);
    if (!owner) return "no " + uiTypeLabel(typeid(C)) + " above to fill with a " + uiTypeLabel(typeid(W));
    W* target = fieldTarget<W>(site);
    if (!target) return "no " + uiTypeLabel(typeid(W)) + " here for a field of " + uiTypeLabel(typeid(C));
    assign(*owner, target);
    return {};
}
} // namespace detail

/// What a node becomes (each maps onto one UiFactory widget).
enum class UiKind {
    Object, ///< an empty UI object (a group; give it a layout to make a row/column/grid)
    Image, ///< a coloured (rounded) rectangle or a sprite
    Panel, ///< a white rounded card with a soft shadow
    Label, ///< a text that lets presses through
    Button, ///< a shaded button with a label "Text"; onClick
    Slider, ///< onChange(float)
    Toggle, ///< a switch; onChange(bool)
    Checkbox, ///< a box with "Checkmark" and a "Label"; onChange(bool)
    Dropdown, ///< options with a "Label" caption; onChange(int index)
    InputField, ///< "Text Area/Placeholder" and "Text Area/Text"; onChange(string), onSubmit(string)
    ScrollView, ///< vertical; children go into "Viewport/Content", the layout applies there
    ProgressBar, ///< a track with a "Bar"; value() in 0..1
};

/// A colour of the theme, so screens follow the theme the game hands the builder.
enum class UiTone {
    Default,
    Background,
    Panel,
    PanelAlt,
    Primary,
    Secondary,
    Accent,
    Success,
    Text,
    MutedText,
    OnColor,
    Track,
    Field
};

/// Anchors, pivot, anchored position and size in the 720 x 1280 reference (RectTransform's
/// terms). Use the helpers below rather than filling it in.
struct UiPlace {
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 position{0, 0};
    glm::vec2 sizeDelta{100, 100};

    /// Anchor and pivot at one point of the parent (0..1 each), `position` from it, of `size`.
    static UiPlace at(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
    /// The top-left corner at (x, y) from the parent's top-left corner, y counting down.
    static UiPlace topLeft(float x, float y, float w, float h);
    /// Filling the parent less the insets (left, bottom, right, top).
    static UiPlace stretch(glm::vec4 insets = glm::vec4(0.0f));
    /// Across the parent's top edge, `height` high, less left/right insets.
    static UiPlace topBand(float height, float left = 0, float right = 0);
};

/// A layout group on the node's object (on the content of a scroll view).
struct UiLayout {
    enum class Type { None, Column, Row, Grid };
    Type type = Type::None;
    Padding padding{};
    float spacing = 0; ///< column/row
    glm::vec2 cellSize{100, 100}; ///< grid
    glm::vec2 gridSpacing{0, 0}; ///< grid
    int columns = 0; ///< grid: a fixed column count when > 0
    bool controlWidth = false, controlHeight = false; ///< column/row: set children to their preferred size
    bool expandWidth = false, expandHeight = false; ///< column/row: children share the free room
    ChildAlignment alignment = ChildAlignment::UpperLeft; ///< where the children sit in the room left over
};

/// One widget of a screen and its children. Made with the kind functions (ui::button(...)
/// etc. in UiBuilder.h) and set up with the chained setters; every setter returns the node.
class UiNode {
public:
    UiNode() = default;
    UiNode(UiKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

    // --- Placement ---
    UiNode& place(UiPlace p) {
        place_ = p;
        return *this;
    }
    UiNode& at(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
        return place(UiPlace::at(anchor, position, size));
    }
    UiNode& topLeft(float x, float y, float w, float h) { return place(UiPlace::topLeft(x, y, w, h)); }
    UiNode& stretch(glm::vec4 insets = glm::vec4(0.0f)) { return place(UiPlace::stretch(insets)); }
    /// Keeps the kind's default placement, changes only the size.
    UiNode& size(float w, float h) {
        size_ = glm::vec2(w, h);
        return *this;
    }
    /// A LayoutElement asking a parent's layout for this size (-1: no preference).
    UiNode& preferred(float w, float h) {
        preferred_ = glm::vec2(w, h);
        return *this;
    }

    // --- Look (from the theme unless a literal colour is given) ---
    UiNode& tone(UiTone t) {
        tone_ = t;
        return *this;
    }
    UiNode& color(glm::vec4 c) {
        color_ = c;
        return *this;
    }
    /// Colour of a label, or of a button's/checkbox's label.
    UiNode& textTone(UiTone t) {
        textTone_ = t;
        return *this;
    }
    UiNode& textColor(glm::vec4 c) {
        textColor_ = c;
        return *this;
    }
    UiNode& fontSize(float s) {
        fontSize_ = s;
        return *this;
    }
    UiNode& bold(bool on = true) {
        bold_ = on;
        return *this;
    }
    UiNode& align(HorizontalAlign h, VerticalAlign v = VerticalAlign::Middle) {
        align_ = h;
        valign_ = v;
        return *this;
    }
    UiNode& wrap(bool on) {
        wrap_ = on;
        return *this;
    }
    UiNode& lineSpacing(float s) {
        lineSpacing_ = s;
        return *this;
    }
    /// One line that shrinks down to `minSize` to fit its rect.
    UiNode& bestFit(float minSize) {
        bestFit_ = minSize;
        return *this;
    }
    /// Cut short with an ellipsis when it does not fit.
    UiNode& truncate(bool on = true) {
        truncate_ = on;
        return *this;
    }
    /// A button's label (or a checkbox's, an input field's texts): inset (left, bottom, right,
    /// top) from the widget's edges.
    UiNode& textInsets(glm::vec4 insets) {
        textInsets_ = insets;
        return *this;
    }
    /// An input field that takes several lines (Enter breaks the line).
    UiNode& multiLine(bool on = true) {
        multiLine_ = on;
        return *this;
    }
    /// A label drawn by a text component of its own (a Text subclass with links, say); the
    /// text settings of this node apply to it, and it keeps its own press handling.
    template <class T>
    UiNode& textAs() {
        textMaker_ = [](GameObject& o) -> Text* { return o.template addComponent<T>(); };
        return *this;
    }
    UiNode& radius(float r) {
        radius_ = r;
        return *this;
    }
    UiNode& shading(float s) {
        shading_ = s;
        return *this;
    }
    UiNode& gradient(glm::vec4 top, glm::vec4 bottom) {
        gradient_ = {top, bottom};
        return *this;
    }
    UiNode& outline(glm::vec4 c, float width) {
        outline_ = {c, width};
        return *this;
    }
    UiNode& shadow(glm::vec4 c, glm::vec2 offset, float blur) {
        shadow_ = Shadow{c, offset, blur};
        return *this;
    }
    /// A sprite from assets (images, buttons, panels).
    UiNode& sprite(std::string path, bool preserveAspect = true) {
        sprite_ = std::move(path);
        preserveAspect_ = preserveAspect;
        return *this;
    }
    /// A sprite drawn by the game's code (images, buttons, panels).
    UiNode& sprite(SpritePtr drawn) {
        drawnSprite_ = std::move(drawn);
        return *this;
    }
    /// Keeps a sprite's (or a coloured image's) aspect when its rect has another one.
    UiNode& preserveAspect(bool on = true) {
        preserveAspect_ = on;
        return *this;
    }
    /// Takes presses as a button does without a button's look (an image or a card); onClick.
    UiNode& clickable() {
        clickable_ = true;
        return *this;
    }
    /// Presses pass through (images, labels always do).
    UiNode& passThrough() {
        raycast_ = false;
        return *this;
    }
    /// Turned by `degrees` about the screen's normal (counter-clockwise).
    UiNode& rotation(float degrees) {
        rotation_ = degrees;
        return *this;
    }
    /// Drawn first among its siblings, under the widget's own parts (a button's label, say).
    UiNode& firstSibling() {
        firstSibling_ = true;
        return *this;
    }

    // --- Text: a key of the text tables (kept in the current language) or a literal ---
    /// Label: its text; button: its "Text"; checkbox: its "Label"; input field: its placeholder.
    UiNode& key(std::string k) {
        key_ = std::move(k);
        return *this;
    }
    UiNode& text(std::string t) {
        text_ = std::move(t);
        return *this;
    }

    // --- Values (set without notifying) ---
    UiNode& range(float min, float max) {
        min_ = min;
        max_ = max;
        return *this;
    }
    UiNode& value(float v) {
        value_ = v;
        return *this;
    } ///< slider, progress bar; toggle/checkbox on when != 0; dropdown index
    UiNode& on(bool v = true) {
        value_ = v ? 1.0f : 0.0f;
        return *this;
    }
    UiNode& options(std::vector<std::string> texts) {
        options_ = std::move(texts);
        return *this;
    }
    UiNode& optionKeys(std::vector<std::string> keys) {
        optionKeys_ = std::move(keys);
        return *this;
    }
    UiNode& characterLimit(int n) {
        characterLimit_ = n;
        return *this;
    }
    /// Input field: the text it holds at first.
    UiNode& entered(std::string t) {
        entered_ = std::move(t);
        return *this;
    }
    /// Scroll view: how far one step of the mouse wheel scrolls, in reference pixels.
    UiNode& scrollSensitivity(float s) {
        scrollSensitivity_ = s;
        return *this;
    }
    /// Scroll view: scrolls sideways; the content starts at the left edge, as wide as its
    /// children and as high as the view.
    UiNode& sideways() {
        sideways_ = true;
        return *this;
    }
    /// Scroll view: the name of the object its children go in ("Content" unless given).
    UiNode& contentName(std::string name) {
        contentName_ = std::move(name);
        return *this;
    }
    /// Slider: shows a value and takes no drag (no handle).
    UiNode& readOnly() {
        readOnly_ = true;
        return *this;
    }

    // --- State ---
    UiNode& interactable(bool on) {
        interactable_ = on;
        return *this;
    }
    /// The widget's component starts switched off: it takes no presses and keeps its look.
    UiNode& switchedOff() {
        switchedOff_ = true;
        return *this;
    }
    /// A dialog template: built, then left inactive for a PopupOpener to copy.
    UiNode& asTemplate() {
        template_ = true;
        return *this;
    }
    /// A card that opens and closes with the popup animation where it stands (no copy);
    /// `dimBackground` darkens what lies behind it while it is open.
    UiNode& asPopup(bool dimBackground = true) {
        popup_ = dimBackground ? 1 : 0;
        return *this;
    }
    UiNode& inactive() {
        active_ = false;
        return *this;
    }

    // --- Wiring: names of methods in the controller's method table ---
    UiNode& onClick(std::string method) {
        onClick_ = std::move(method);
        return *this;
    }
    /// A click handler that takes one argument, always `argument` (the size a choice stands for, say).
    UiNode& onClick(std::string method, std::string argument) {
        onClick_ = std::move(method);
        clickArgument_ = std::move(argument);
        return *this;
    }
    UiNode& onChange(std::string method) {
        onChange_ = std::move(method);
        return *this;
    }
    UiNode& onSubmit(std::string method) {
        onSubmit_ = std::move(method);
        return *this;
    }
    /// A click copies the template of that name (anywhere in the hierarchy being built into,
    /// e.g. on the same canvas) onto the canvas.
    UiNode& opens(std::string templateName) {
        opens_ = std::move(templateName);
        openOnClick_ = true;
        return *this;
    }
    /// Puts a PopupOpener of that template on the object (a button, say) without opening it on
    /// click: the controller opens it (after writing data into the template, say).
    UiNode& opener(std::string templateName) {
        opens_ = std::move(templateName);
        openOnClick_ = false;
        return *this;
    }
    /// Adds a component of type T (made from `args`) to this object. Handlers in this subtree
    /// bind to the nearest controller that declares them, fields to the nearest controller of
    /// their class; a node may carry several, added in the order given (an unbound handler's
    /// error names the last). The object is built hidden and shown when its subtree and fields
    /// are done, so that its controllers wake with their fields set.
    template <class T, class... Args>
    UiNode& controller(Args... args) {
        controllers_.push_back([args...](GameObject& o) -> Component* { return o.template addComponent<T>(args...); });
        return *this;
    }
    /// Fills the field of the nearest controller of class C with this node's W: its object
    /// (W = GameObject), its text (a Text field: a label, a button's or checkbox's label, an
    /// input field's placeholder), its own W, or the W on one of the widget's parts (a
    /// progress bar's Animator, say). No such controller above, or no W here, is an error.
    template <class C, class W>
    UiNode& bind(Ref<W> C::*field) {
        fields_.push_back([field](UiFieldSite& site) {
            return detail::fillField<C, W>(site, [field](C& owner, W* target) { owner.*field = target; });
        });
        return *this;
    }
    /// Fills element `index` of an array field (a row of choices, say) the same way.
    template <class C, class W, std::size_t N>
    UiNode& bind(std::array<Ref<W>, N> C::*field, std::size_t index) {
        fields_.push_back([field, index](UiFieldSite& site) {
            if (index >= N)
                return "no element " + std::to_string(index) + " in a field of " + detail::uiTypeLabel(typeid(C));
            return detail::fillField<C, W>(site,
                                           [field, index](C& owner, W* target) { (owner.*field)[index] = target; });
        });
        return *this;
    }
    /// Writes `value` into a plain field of the nearest controller of class C (data a dialog
    /// template carries, say); no such controller above is an error.
    template <class C, class V, class U>
    UiNode& set(V C::*field, U value) {
        fields_.push_back([field, value = V(std::move(value))](UiFieldSite& site) -> std::string {
            C* owner = detail::nearestController<C>(site.controllers);
            if (!owner) return "no " + detail::uiTypeLabel(typeid(C)) + " above to set a value on";
            owner->*field = value;
            return {};
        });
        return *this;
    }
    /// Runs after the object and its children are built, before its fields are bound (a
    /// component or tweak of its own that no property covers).
    UiNode& with(std::function<void(GameObject&)> fn) {
        with_.push_back(std::move(fn));
        return *this;
    }

    // --- Structure ---
    UiNode& layout(UiLayout l) {
        layout_ = l;
        return *this;
    }
    UiNode& children(std::vector<UiNode> kids) {
        children_ = std::move(kids);
        return *this;
    }
    UiNode& add(UiNode child) {
        children_.push_back(std::move(child));
        return *this;
    }

    UiKind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    const std::vector<UiNode>& childNodes() const { return children_; }
    /// The names of the dialog templates (asTemplate()) in this tree, this node included, in
    /// pre-order.
    std::vector<std::string> templateNames() const {
        std::vector<std::string> out;
        if (template_) out.push_back(name_);
        for (const UiNode& c : children_)
            for (std::string& n : c.templateNames()) out.push_back(std::move(n));
        return out;
    }

private:
    friend class UiBuilder;
    struct Pair {
        glm::vec4 a, b;
    };
    struct Outline {
        glm::vec4 color;
        float width;
    };
    struct Shadow {
        glm::vec4 color;
        glm::vec2 offset;
        float blur;
    };

    UiKind kind_ = UiKind::Object;
    std::string name_;
    std::optional<UiPlace> place_;
    std::optional<glm::vec2> size_;
    std::optional<glm::vec2> preferred_;
    UiTone tone_ = UiTone::Default;
    std::optional<glm::vec4> color_;
    UiTone textTone_ = UiTone::Default;
    std::optional<glm::vec4> textColor_;
    float fontSize_ = 0;
    std::optional<bool> bold_;
    std::optional<HorizontalAlign> align_;
    VerticalAlign valign_ = VerticalAlign::Middle;
    std::optional<bool> wrap_;
    float lineSpacing_ = 0;
    std::optional<float> radius_;
    std::optional<float> shading_;
    std::optional<Pair> gradient_;
    std::optional<Outline> outline_;
    std::optional<Shadow> shadow_;
    std::string sprite_;
    SpritePtr drawnSprite_;
    std::optional<bool> preserveAspect_;
    bool raycast_ = true;
    std::optional<float> rotation_;
    bool firstSibling_ = false;
    bool clickable_ = false;
    std::optional<float> bestFit_;
    std::optional<bool> truncate_;
    std::optional<glm::vec4> textInsets_;
    bool multiLine_ = false;
    std::function<Text*(GameObject&)> textMaker_;
    int popup_ = -1; // -1 none, 0 no dimming, 1 dimming
    std::string key_;
    std::optional<std::string> text_;
    float min_ = 0, max_ = 1;
    std::optional<float> value_;
    std::vector<std::string> options_;
    std::vector<std::string> optionKeys_;
    int characterLimit_ = 0;
    std::optional<float> scrollSensitivity_;
    bool sideways_ = false;
    std::string contentName_;
    bool readOnly_ = false;
    bool interactable_ = true;
    bool switchedOff_ = false;
    std::optional<std::string> entered_;
    bool template_ = false;
    bool active_ = true;
    std::string onClick_, onChange_, onSubmit_, opens_;
    std::optional<std::string> clickArgument_;
    bool openOnClick_ = true;
    std::vector<std::function<Component*(GameObject&)>> controllers_;
    std::vector<std::function<std::string(UiFieldSite&)>> fields_;
    std::vector<std::function<void(GameObject&)>> with_;
    UiLayout layout_{};
    std::vector<UiNode> children_;
};

} // namespace engine
