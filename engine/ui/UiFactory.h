#pragma once
#include <string>
#include <vector>

#include "engine/text/TextSettings.h"
#include "engine/ui/UiTheme.h"

namespace engine {

class Animator;
class Button;
class Dropdown;
class GameObject;
class Image;
class InputField;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
class Toggle;
class Transform;

/// Builds widgets in the game's look, for readable screen-building code. Every object gets a
/// RectTransform (centred, 100 x 100 unless said otherwise); place it afterwards, e.g.
/// `UiFactory::rect(button)->place({0.5f, 0}, {0, 120}, {360, 96})`. Child objects carry
/// the names given below so scenes can look them up.
class UiFactory {
public:
    /// The theme the widgets take: UiTheme::standard() until the game hands one in (kept by
    /// reference, so it must outlive its use); UiBuilder sets its own while it builds.
    static const UiTheme& theme();
    static void setTheme(const UiTheme& theme);

    /// A root object "Canvas" (or `name`) with a Canvas fitted to the window.
    static GameObject* canvas(const std::string& name = "Canvas");
    /// An empty UI object.
    static GameObject* object(Transform* parent, const std::string& name);
    /// The RectTransform of an object or of a component's object.
    static RectTransform* rect(GameObject* obj);
    static RectTransform* rect(const class Component* c);

    /// A coloured rectangle (rounded when `radius` > 0).
    static Image* image(Transform* parent, const std::string& name, glm::vec4 color, float radius = 0);
    /// A white rounded card with a soft shadow.
    static Image* panel(Transform* parent, const std::string& name);
    /// A label that lets presses through.
    static Text* label(Transform* parent, const std::string& name, const std::string& text, float size, glm::vec4 color,
                       HorizontalAlign align = HorizontalAlign::Center);
    /// A rounded, shaded button with a bold white label "Text".
    static Button* button(Transform* parent, const std::string& name, const std::string& text, glm::vec4 color);
    /// A slider: "Background" track, "Fill Area"/"Fill", "Handle Slide Area"/"Handle".
    static Slider* slider(Transform* parent, const std::string& name, float min, float max, float value);
    /// A switch: "Background" track and "Knob".
    static Toggle* toggle(Transform* parent, const std::string& name, bool on);
    /// A check box "Box" with "Checkmark" and a "Label".
    static Toggle* checkbox(Transform* parent, const std::string& name, const std::string& text, bool on);
    /// A drop-down with a "Label" caption and an "Arrow".
    static Dropdown* dropdown(Transform* parent, const std::string& name, std::vector<std::string> options);
    /// A text field with "Text Area"/"Placeholder" and "Text Area"/"Text".
    static InputField* inputField(Transform* parent, const std::string& name, const std::string& placeholder);
    /// A vertical scroll view: "Viewport" (clipping) holding "Content" (sized to its children).
    static ScrollRect* scrollView(Transform* parent, const std::string& name);
    /// A progress bar: a track with a "Bar" whose Animator state "Idle" draws it from empty
    /// (normalised time 0) to full (1). Returns the Bar's Animator.
    static Animator* progressBar(Transform* parent, const std::string& name, glm::vec4 color);
};

} // namespace engine
