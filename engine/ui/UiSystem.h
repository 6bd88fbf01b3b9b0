#pragma once
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/FrameHook.h"
#include "engine/core/Ref.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class UiDrawList;

/// The UI service of an engine (made on first use; Canvases create it). In the UI-events
/// phase it routes the pointer to widgets (EventSystem); in the layout phase it fits each
/// canvas to the window, runs layout controllers, brings RectTransforms and Transforms into
/// line and, when anything that shows has changed, rebuilds the renderer's UI draw list
/// (Renderer::uiDrawList()); an unchanged UI leaves the list and its version untouched.
class UiSystem : public FrameHook {
public:
    UiSystem();
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// The current engine's UI service (made on first use).
    static UiSystem& current();
    /// The current engine's UI service if one was made, else null.
    static UiSystem* tryCurrent();

    void addCanvas(Canvas* canvas);
    void removeCanvas(Canvas* canvas);
    /// The window size the canvases fit (the renderer's, or the override).
    glm::vec2 screenSize() const;
    /// Fixes the window size the UI lays out for (tools and tests without a window); zero
    /// returns to the renderer's size.
    void setScreenSizeOverride(glm::vec2 size) { screenOverride_ = size; }

    /// Glyphs of every label of this engine.
    GlyphAtlas& glyphAtlas() { return atlas_; }
    EventSystem& events() { return events_; }
    /// The keyboard's ring over the interface.
    FocusRing& focusRing() { return focusRing_; }
    /// Whether the arrow keys move the ring now (the game says no where they move the view).
    std::function<bool()> arrowsMoveFocus;

    /// Set by the platform: starts (true, with the field's window rectangle for the IME
    /// candidate box) or stops (false) text input. Null: nothing to start.
    std::function<void(bool, UiRect)> textInputHook;
    /// Called by text fields as they gain and lose focus.
    void setTextInputActive(bool active, UiRect screenRect);
    bool textInputActive() const { return textInput_; }

    /// The topmost widget at a window point that takes pointer input, as drawn by the last
    /// layout; null when none.
    Graphic* raycast(glm::vec2 screen) const;
    /// Runs the layout and drawing pass now (tests and tools; the frame runs it itself).
    void layoutNow();

    /// Times the draw list has been rebuilt.
    uint64_t rebuildCount() const { return rebuilds_; }
    /// Widgets drawn by the last layout.
    size_t drawnCount() const { return items_.size(); }

    void onUiEvents() override;
    void onLayout() override;

private:
    struct Item {
        Ref<Graphic> graphic;
        uint64_t transformVersion = 0;
        uint64_t graphicVersion = 0;
        UiRect rect;
        UiRect clip;
        float alpha = 1;
        float feedbackScale = 1;
        glm::vec2 feedbackOffset{0.0f};
        float rasterScale = 1;
        bool blocks = true;
        bool sameAs(const Item& o) const;
    };
    struct WalkState {
        UiRect clip;
        float alpha = 1;
        bool blocks = true;
        bool interactable = true;
        float feedbackScale = 1;
        glm::vec2 feedbackOffset{0.0f};
        float rasterScale = 1;
    };

    void walk(GameObject& obj, WalkState state);
    void rebuild(UiDrawList& list);

    GlyphAtlas atlas_;
    EventSystem events_;
    FocusRing focusRing_;
    UiRect ringDrawn_;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> sorted_;
    std::vector<Item> items_;
    std::vector<Item> previous_;
    glm::vec2 screenOverride_{0.0f};
    bool textInput_ = false;
    bool built_ = false;
    uint64_t rebuilds_ = 0;
};

} // namespace engine
