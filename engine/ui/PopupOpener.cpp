/*
 * Makes a dialog from the template in one call: finds the canvas, copies the template under it as
 * the last sibling, makes sure the copy has a Popup and starts it. The Popup then runs and removes
 * the copy by itself.
 */
#include "engine/ui/PopupOpener.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Popup.h"

namespace engine {

namespace {

/// The "Canvas" this opener belongs to, else the first active "Canvas" of the loaded scenes.
GameObject* findCanvas(GameObject& from) {
    // Starting at the opener's own object and going up, the nearest active canvas wins, so with
    // several canvases the dialog lands on the opener's own.
    for (Transform* t = &from.transform(); t; t = t->parent())
        if (t->gameObject()->name() == "Canvas" && t->gameObject()->activeInHierarchy()) return t->gameObject();
    return find("Canvas");
}

} // namespace

GameObject* PopupOpener::open() {
    GameObject* tmpl = template_.get();
    if (!tmpl) {
        Log::warning("PopupOpener on " + gameObject()->name() + ": no dialog template to open");
        return nullptr;
    }
    GameObject* canvas = findCanvas(*gameObject());
    if (!canvas) {
        Log::warning("PopupOpener on " + gameObject()->name() + ": no \"Canvas\" to open " + tmpl->name() + " on");
        return nullptr;
    }
    GameObject* copy = instantiate(*tmpl, &canvas->transform());
    copy->transform().setAsLastSibling();
    auto* popup = copy->getComponent<Popup>();
    if (!popup) popup = copy->addComponent<Popup>();
    copy->setActive(true);
    popup->open();
    return copy;
}

} // namespace engine
