#pragma once
#include <glm/vec2.hpp>

namespace engine {

class CanvasGroup;
class Graphic;
class LayoutElement;
class LayoutController;
class PointerHandler;
class RectMask;
class RectTransform;

/// The UI's view of its components: the layout and drawing pass visits each object once and
/// asks each of its UI components what it is, without a type search per kind.
class UiPart {
public:
    virtual ~UiPart() = default;
    virtual RectTransform* asRectTransform() { return nullptr; }
    virtual Graphic* asGraphic() { return nullptr; }
    virtual CanvasGroup* asCanvasGroup() { return nullptr; }
    virtual RectMask* asRectMask() { return nullptr; }
    virtual LayoutController* asLayoutController() { return nullptr; }
    virtual PointerHandler* asPointerHandler() { return nullptr; }
    virtual LayoutElement* asLayoutElement() { return nullptr; }
    /// The size this component would like its object to have (labels, layout groups); false
    /// when it has no opinion (or is switched off).
    virtual bool layoutPreferredSize(glm::vec2& /*size*/) { return false; }
};

} // namespace engine
