#pragma once
/// Screens and dialogs as values: a UiNode is one widget (its kind, object name, placement,
/// look, text and handler names) with its children; UiBuilder (engine/ui/UiBuilder.h) turns
/// a tree of them into objects. See UiBuilder.h for a complete example.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/text/TextSettings.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

class Component;
class GameObject;

/// What a node becomes (each maps onto one UiFactory widget).
enum class UiKind {
    Object,      ///< an empty UI object (a group; give it a layout to make a row/column/grid)
    Image,       ///< a coloured (rounded) rectangle or a sprite
    Panel,       ///< a white rounded card with a soft shadow
    Label,       ///< a text that lets presses through
    Button,      ///< a shaded button with a label "Text"; onClick
    Slider,      ///< onChange(float)
    Toggle,      ///< a switch; onChange(bool)
    Checkbox,    ///< a box with "Checkmark" and a "Label"; onChange(bool)
    Dropdown,    ///< options with a "Label" caption; onChange(int index)
    InputField,  ///< "Text Area/Placeholder" and "Text Area/Text"; onChange(string), onSubmit(string)
    ScrollView,  ///< vertical; children go into "Viewport/Content", the layout applies there
    ProgressBar, ///< a track with a "Bar"; value() in 0..1
};

/// A colour of the theme, so screens follow the theme the game hands the builder.
enum class UiTone { Default, Background, Panel, PanelAlt, Primary, Secondary, Accent, Success, Text, MutedText, OnColor, Track, Field };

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
    float spacing = 0;           ///< column/row
    glm::vec2 cellSize{100, 100}; ///< grid
    glm::vec2 gridSpacing{0, 0};  ///< grid
    int columns = 0;              ///< grid: a fixed column count when > 0
    bool controlWidth = false, controlHeight = false; ///< column/row: set children to their preferred size
    bool expandWidth = false, expandHeight = false;   ///< column/row: children share the free room
};

/// One widget of a screen and its children. Made with the kind functions (ui::button(...)
/// etc. in UiBuilder.h) and set up with the chained setters; every setter returns the node.
class UiNode {
public:
    UiNode() = default;
    UiNode(UiKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

    // --- Placement ---
    UiNode& place(UiPlace p) { place_ = p; return *this; }
    UiNode& at(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) { return place(UiPlace::at(anchor, position, size)); }
    UiNode& topLeft(float x, float y, float w, float h) { return place(UiPlace::topLeft(x, y, w, h)); }
    UiNode& stretch(glm::vec4 insets = glm::vec4(0.0f)) { return place(UiPlace::stretch(insets)); }
    /// Keeps the kind's default placement, changes only the size.
    UiNode& size(float w, float h) { size_ = glm::vec2(w, h); return *this; }
    /// A LayoutElement asking a parent's layout for this size (-1: no preference).
    UiNode& preferred(float w, float h) { preferred_ = glm::vec2(w, h); return *this; }

    // --- Look (from the theme unless a literal colour is given) ---
    UiNode& tone(UiTone t) { tone_ = t; return *this; }
    UiNode& color(glm::vec4 c) { color_ = c; return *this; }
    /// Colour of a label, or of a button's/checkbox's label.
    UiNode& textTone(UiTone t) { textTone_ = t; return *this; }
    UiNode& textColor(glm::vec4 c) { textColor_ = c; return *this; }
    UiNode& fontSize(float s) { fontSize_ = s; return *this; }
    UiNode& bold(bool on = true) { bold_ = on; return *this; }
    UiNode& align(HorizontalAlign h, VerticalAlign v = VerticalAlign::Middle) { align_ = h; valign_ = v; return *this; }
    UiNode& wrap(bool on) { wrap_ = on; return *this; }
    UiNode& lineSpacing(float s) { lineSpacing_ = s; return *this; }
    UiNode& radius(float r) { radius_ = r; return *this; }
    UiNode& shading(float s) { shading_ = s; return *this; }
    UiNode& gradient(glm::vec4 top, glm::vec4 bottom) { gradient_ = {top, bottom}; return *this; }
    UiNode& outline(glm::vec4 c, float width) { outline_ = {c, width}; return *this; }
    UiNode& shadow(glm::vec4 c, glm::vec2 offset, float blur) { shadow_ = Shadow{c, offset, blur}; return *this; }
    /// A sprite from assets (images, buttons, panels).
    UiNode& sprite(std::string path, bool preserveAspect = true) { sprite_ = std::move(path); preserveAspect_ = preserveAspect; return *this; }
    /// Presses pass through (images, labels always do).
    UiNode& passThrough() { raycast_ = false; return *this; }

    // --- Text: a key of the text tables (kept in the current language) or a literal ---
    /// Label: its text; button: its "Text"; checkbox: its "Label"; input field: its placeholder.
    UiNode& key(std::string k) { key_ = std::move(k); return *this; }
    UiNode& text(std::string t) { text_ = std::move(t); return *this; }

    // --- Values (set without notifying) ---
    UiNode& range(float min, float max) { min_ = min; max_ = max; return *this; }
    UiNode& value(float v) { value_ = v; return *this; }       ///< slider, progress bar; toggle/checkbox on when != 0; dropdown index
    UiNode& on(bool v = true) { value_ = v ? 1.0f : 0.0f; return *this; }
    UiNode& options(std::vector<std::string> texts) { options_ = std::move(texts); return *this; }
    UiNode& optionKeys(std::vector<std::string> keys) { optionKeys_ = std::move(keys); return *this; }
    UiNode& characterLimit(int n) { characterLimit_ = n; return *this; }

    // --- State ---
    UiNode& interactable(bool on) { interactable_ = on; return *this; }
    /// A dialog template: built, then left inactive for a PopupOpener to copy.
    UiNode& asTemplate() { template_ = true; return *this; }
    UiNode& inactive() { active_ = false; return *this; }

    // --- Wiring: names of methods in the controller's method table ---
    UiNode& onClick(std::string method) { onClick_ = std::move(method); return *this; }
    UiNode& onChange(std::string method) { onChange_ = std::move(method); return *this; }
    UiNode& onSubmit(std::string method) { onSubmit_ = std::move(method); return *this; }
    /// A click copies the template of that name (anywhere in the hierarchy being built into,
    /// e.g. on the same canvas) onto the canvas.
    UiNode& opens(std::string templateName) { opens_ = std::move(templateName); openOnClick_ = true; return *this; }
    /// Puts a PopupOpener of that template on the object (a button, say) without opening it on
    /// click: the controller opens it (after writing data into the template, say).
    UiNode& opener(std::string templateName) { opens_ = std::move(templateName); openOnClick_ = false; return *this; }
    /// Adds a component of type T to this object; handlers in this subtree bind to it.
    template <class T>
    UiNode& controller() {
        controller_ = [](GameObject& o) -> Component* { return o.template addComponent<T>(); };
        return *this;
    }
    /// Runs after the object and its children are built (a component or tweak of its own).
    UiNode& with(std::function<void(GameObject&)> fn) { with_.push_back(std::move(fn)); return *this; }

    // --- Structure ---
    UiNode& layout(UiLayout l) { layout_ = l; return *this; }
    UiNode& children(std::vector<UiNode> kids) { children_ = std::move(kids); return *this; }
    UiNode& add(UiNode child) { children_.push_back(std::move(child)); return *this; }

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
    struct Pair { glm::vec4 a, b; };
    struct Outline { glm::vec4 color; float width; };
    struct Shadow { glm::vec4 color; glm::vec2 offset; float blur; };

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
    bool preserveAspect_ = true;
    bool raycast_ = true;
    std::string key_;
    std::optional<std::string> text_;
    float min_ = 0, max_ = 1;
    std::optional<float> value_;
    std::vector<std::string> options_;
    std::vector<std::string> optionKeys_;
    int characterLimit_ = 0;
    bool interactable_ = true;
    bool template_ = false;
    bool active_ = true;
    std::string onClick_, onChange_, onSubmit_, opens_;
    bool openOnClick_ = true;
    std::function<Component*(GameObject&)> controller_;
    std::vector<std::function<void(GameObject&)>> with_;
    UiLayout layout_{};
    std::vector<UiNode> children_;
};

} // namespace engine
