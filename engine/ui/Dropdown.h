#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class GameObject;

/// A drop-down choice: shows the chosen option in its caption; a click opens a list of the
/// options under it (above it when there is no room below), in front of everything on its
/// canvas; choosing an option sets the value and closes the list, a press anywhere else just
/// closes it. Every change of value made by a choice or setValue notifies onValueChanged.
class Dropdown : public Selectable {
    GM_COMPONENT(Dropdown)
public:
    /// Looks of the open list.
    struct Style {
        glm::vec4 panelColor{1.0f, 1.0f, 1.0f, 1.0f};
        glm::vec4 selectedColor{1.0f, 0.42f, 0.55f, 0.14f};
        glm::vec4 textColor{0.23f, 0.21f, 0.32f, 1.0f};
        glm::vec4 markColor{1.0f, 0.42f, 0.55f, 1.0f};
        float itemHeight = 76;
        float fontSize = 30;
        float cornerRadius = 18;
    };

    Dropdown() = default;
    /// Copies start closed.
    Dropdown(const Dropdown& other);

    const std::vector<std::string>& options() const { return options_; }
    void setOptions(std::vector<std::string> options);
    /// Index of the chosen option.
    int value() const { return value_; }
    /// Sets the chosen option (clamped to the options); notifies when it changed.
    void setValue(int index);
    /// Sets the chosen option without notifying (loading a stored setting).
    void setValueWithoutNotify(int index);
    /// Told the index of the new option on every change.
    UiEvent<int> onValueChanged;

    /// The label that shows the chosen option.
    void setCaption(Text* caption);
    void setStyle(const Style& s) { style_ = s; }

    /// Opens or closes the list.
    void show();
    void hide();
    /// True while the list is open.
    bool expanded() const { return static_cast<bool>(list_); }

    void onPointerClick(const PointerEvent&) override;

protected:
    void awake() override;
    void onDisable() override;

private:
    int clampIndex(int index) const;
    void refreshCaption();

    std::vector<std::string> options_;
    int value_ = 0;
    Ref<Text> caption_;
    Style style_;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

} // namespace engine
