#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

/// Opens dialogs from a template: open() copies the template onto the object "Canvas" (in
/// front of everything on it), shows the copy and plays its Popup's open animation. Data
/// written into the template before open() is carried by the copy; the template itself is
/// never changed or shown.
class PopupOpener final : public Component {
    GM_COMPONENT(PopupOpener)
public:
    PopupOpener() = default;
    explicit PopupOpener(GameObject* popupTemplate) : template_(popupTemplate) {}

    GameObject* popupTemplate() const { return template_.get(); }
    void setPopupTemplate(GameObject* t) { template_ = t; }

    /// The copy, or null (with a warning) without a template or a "Canvas" to put it on.
    GameObject* open();

private:
    Ref<GameObject> template_;
};

} // namespace engine
