#pragma once
/// Builds a screen or dialog from a UiNode tree (engine/ui/UiNode.h) through the UiFactory
/// widgets, in the look of a theme the game hands in, wiring handler names to the by-name
/// method table of a controller component.
///
/// A complete example, a volume dialog kept as a template and opened by a button:
///
///     class VolumeDialog final : public engine::Behaviour {
///         GM_COMPONENT(VolumeDialog)
///     public:
///         void onVolume(float v) { ... }                 // change handler: the new value
///         void ok() { ... close(); }                      // click handlers: no argument
///         void close() { gameObject()->getComponent<engine::Popup>()->close(); }
///         const engine::MethodTable& methods() const override {
///             static const engine::MethodTable table{
///                 engine::method("onVolume", &VolumeDialog::onVolume),
///                 engine::method("ok", &VolumeDialog::ok),
///                 engine::method("close", &VolumeDialog::close),
///             };
///             return table;
///         }
///     };
///
///     using namespace engine::ui;
///     UiNode dialog = panel("VolumeDialog").size(560, 420).asTemplate().controller<VolumeDialog>().children({
///         label("Title").key("settings.music").fontSize(44).bold().at({0.5f, 1}, {0, -40}, {480, 60}),
///         slider("Volume").range(0, 1).value(0.8f).onChange("onVolume").at({0.5f, 0.5f}, {0, 20}, {440, 56}),
///         button("OK").key("common.ok").at({0.5f, 0}, {-120, 40}, {220, 88}).onClick("ok"),
///         button("Close").text("×").tone(engine::UiTone::Secondary).at({0.5f, 0}, {120, 40}, {220, 88}).onClick("close"),
///     });
///     UiNode screen = object("Settings").stretch().children({
///         button("OpenVolume").key("settings.music").opens("VolumeDialog"),
///         dialog,
///     });
///     engine::UiBuild built = engine::UiBuilder("Settings", myTheme).build(&canvas->transform(), screen);
///     if (!built.ok()) ...   // built.errors, each also logged as an error
///
/// Handlers: a click handler names a method taking no argument; a change handler names a
/// method taking the new value — float (slider), bool (toggle, checkbox), int (dropdown
/// index), std::string (input field; also onSubmit). Declare them with engine::method(name,
/// &C::fn) for any of these signatures: the method table carries the value as its text
/// argument (shortest round-trip text for floats, "1"/"0" for bools) and method() turns it
/// back. Handlers bind to the nearest controller above them that declares the name (a node's
/// controller<T>(), else the builder's controller()); every name is checked while building,
/// and a missing one is an error "screen \"S\": Path/To/Widget: no method \"name\" on
/// Controller" naming the nearest controller. A node's
/// controller is added before the node's children are built: look widgets up in start().
///
/// Fields: a node names the controller field it fills, `.bind(&VolumeDialog::okBtn)` for an
/// `engine::Ref<engine::Button> okBtn;`, and the builder writes the node's widget into the
/// nearest controller of that class (a node's controller<T>() or the builder's); a Text field
/// takes the node's text (a button's label, an input field's placeholder), a GameObject field
/// the object. No such controller above, or no such widget on the node, is an error line like
/// a handler's, so the walk over every scene reports it; `.set(&C::member, value)` writes data.
/// Fields are filled after the node's children and `with()` calls, before the copy is made.
///
/// Objects carry the node names, so Transform::find("Card/OK") and SceneSearch::FindDeep
/// reach them. Templates are built inactive; handles captured by their listeners (the
/// controller) are re-pointed at each copy's own controller when a PopupOpener copies them.
/// Initial values are set without notifying; controllers put values loaded from the store
/// with the widgets' setValueWithoutNotify/setIsOnWithoutNotify/setTextWithoutNotify.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/UiNode.h"
#include "engine/ui/UiTheme.h"

namespace engine {

class Text;
class Transform;

/// What a build made: the root object, and the errors (empty when all is well).
struct UiBuild {
    GameObject* root = nullptr;
    std::vector<std::string> errors;
    std::string screen;
    bool ok() const { return root && errors.empty(); }

    /// The object at `path` under the root, for code that needs one outside a controller's
    /// fields (an opener on the camera, say); a missing one is an error like the builder's.
    GameObject* get(std::string_view path);
    /// The T on that object; a missing one is an error too.
    template <class T>
    T* get(std::string_view path) {
        GameObject* o = get(path);
        T* c = o ? o->template getComponent<T>() : nullptr;
        if (o && !c) missing(path, "no " + detail::uiTypeLabel(typeid(T)));
        return c;
    }

private:
    void missing(std::string_view path, const std::string& what);
};

class UiBuilder {
public:
    /// `screen` names the screen in error messages; the widgets take `theme`'s look.
    UiBuilder(std::string screen, const UiTheme& theme) : screen_(std::move(screen)), theme_(theme) {}

    /// A controller outside the tree (on the scene's camera, say) for the handlers and fields
    /// that no node controller above them takes; call again for another one.
    UiBuilder& controller(Component* c) {
        if (c) controllers_.push_back(c);
        return *this;
    }

    /// Builds the tree under `parent`. Every error is logged and listed in the result; the
    /// objects are built all the same (an unbound handler does nothing).
    UiBuild build(Transform* parent, const UiNode& root);

    /// The value text a change handler receives.
    static std::string valueText(float v);

private:
    /// A widget as made: its object, the text its key and text style go to (an input field's
    /// placeholder, with `entry` its entered text), and where its children go.
    struct Made {
        GameObject* obj = nullptr;
        Text* label = nullptr;
        Text* entry = nullptr;
        Transform* inner = nullptr;
    };

    GameObject* make(Transform* parent, const UiNode& n, const std::string& path, std::vector<Component*> controllers);
    Made makeWidget(Transform* parent, const UiNode& n) const;
    static void place(const UiNode& n, GameObject& obj);
    void look(const UiNode& n, GameObject& obj, const std::string& path);
    void textStyle(const UiNode& n, const Made& m, const std::string& path);
    static void layout(const UiNode& n, Transform& inner);
    void bindHandlers(const UiNode& n, GameObject& obj, const std::string& path,
                      const std::vector<Component*>& controllers);
    void bindFields(const UiNode& n, const Made& m, const std::string& path, const std::vector<Component*>& controllers,
                    const std::vector<GameObject*>& kids);
    void error(const std::string& path, const std::string& what);

    std::string screen_;
    const UiTheme& theme_;
    std::vector<Component*> controllers_;
    std::vector<std::string> errors_;
    struct Opener {
        GameObject* button;
        std::string path;
        std::string templateName;
        bool openOnClick;
    };
    std::vector<Opener> openers_;
};

/// The kind functions: one per widget kind, each taking the object name.
namespace ui {
using engine::UiNode;
inline UiNode object(std::string name) { return {UiKind::Object, std::move(name)}; }
inline UiNode image(std::string name) { return {UiKind::Image, std::move(name)}; }
inline UiNode panel(std::string name) { return {UiKind::Panel, std::move(name)}; }
inline UiNode label(std::string name) { return {UiKind::Label, std::move(name)}; }
inline UiNode button(std::string name) { return {UiKind::Button, std::move(name)}; }
inline UiNode slider(std::string name) { return {UiKind::Slider, std::move(name)}; }
inline UiNode toggle(std::string name) { return {UiKind::Toggle, std::move(name)}; }
inline UiNode checkbox(std::string name) { return {UiKind::Checkbox, std::move(name)}; }
inline UiNode dropdown(std::string name) { return {UiKind::Dropdown, std::move(name)}; }
inline UiNode inputField(std::string name) { return {UiKind::InputField, std::move(name)}; }
inline UiNode scrollView(std::string name) { return {UiKind::ScrollView, std::move(name)}; }
inline UiNode progressBar(std::string name) { return {UiKind::ProgressBar, std::move(name)}; }
/// Layout groups: an empty object whose children sit in a column, a row or a grid.
inline UiNode column(std::string name, float spacing = 0, Padding padding = {}) {
    return object(std::move(name)).layout({.type = UiLayout::Type::Column, .padding = padding, .spacing = spacing});
}
inline UiNode row(std::string name, float spacing = 0, Padding padding = {}) {
    return object(std::move(name)).layout({.type = UiLayout::Type::Row, .padding = padding, .spacing = spacing});
}
inline UiNode grid(std::string name, glm::vec2 cellSize, glm::vec2 spacing, int columns = 0) {
    return object(std::move(name))
        .layout({.type = UiLayout::Type::Grid, .cellSize = cellSize, .gridSpacing = spacing, .columns = columns});
}
} // namespace ui

} // namespace engine
