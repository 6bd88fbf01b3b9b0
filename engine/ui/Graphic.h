#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiPart.h"
#include "engine/ui/UiRect.h"

namespace engine {

class RectTransform;

/// Where and how a widget is drawn this frame (filled in by the UI's drawing pass).
struct UiDrawContext {
    /// The widget's local-to-window matrix.
    glm::mat4 world{1.0f};
    /// Clip rectangle in window pixels (x, y, width, height).
    glm::vec4 clip{0, 0, 1e9f, 1e9f};
    /// Opacity of the enclosing canvas groups.
    float alpha = 1.0f;
    /// Press-feedback placement applied after `world`: window = feedbackScale * p + feedbackOffset.
    float feedbackScale = 1.0f;
    glm::vec2 feedbackOffset{0.0f};
    /// Window pixels per canvas unit of the widget's canvas.
    float rasterScale = 1.0f;
};

/// Base of the widgets that draw: a colour, whether it takes pointer input, and a mesh in
/// local coordinates that is rebuilt only when the widget or its rectangle changes. Drawing
/// order is the object tree's (parents behind children, later siblings in front). An
/// enabled Graphic on an active object is drawn; disabling it hides it and lets presses
/// through.
class Graphic : public Behaviour, public UiPart {
public:
    Graphic() = default;
    Graphic(const Graphic& other);

    glm::vec4 color() const { return color_; }
    void setColor(glm::vec4 c);
    /// Sets only the opacity of the colour.
    void setAlpha(float a);
    float alpha() const { return color_.a; }
    /// True: presses on it stop here (and go to the widget handling them).
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }
    /// Colour multiplier set by a Selectable's press and hover feedback.
    glm::vec4 tint() const { return tint_; }
    void setTint(glm::vec4 t);

    /// The object's RectTransform (null when it has none).
    RectTransform* rectTransform() const;
    /// Asks for the mesh to be rebuilt before the next drawing.
    void setVerticesDirty() { ++version_; }
    /// Moves on every change that alters the drawing.
    uint64_t version() const { return version_; }
    /// True when a press at this window point lands on the widget.
    virtual bool raycast(glm::vec2 screen) const;

    /// Adds the widget to the draw list (the UI's drawing pass calls it).
    virtual void draw(UiDrawList& list, const UiDrawContext& ctx);

    Graphic* asGraphic() override { return this; }

protected:
    /// Fills `mesh` with quads in local coordinates for the rectangle `rect`.
    /// `rasterScale` is the window pixels per canvas unit.
    virtual void populateMesh(UiMesh& mesh, const UiRect& rect, float rasterScale) = 0;

private:
    glm::vec4 color_{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 tint_{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget_ = true;
    uint64_t version_ = 1;
    mutable Ref<RectTransform> rt_;

    UiMesh mesh_;
    uint64_t meshVersion_ = 0;
    UiRect meshRect_;
    float meshScale_ = 0;
};

} // namespace engine
