#include "engine/core/Input.h"

#include "engine/core/Engine.h"

namespace engine {

const InputState& Input::state() { return Engine::current().input(); }
bool Input::pointerHeld() { return state().pointerHeld(); }
bool Input::pointerDown() { return state().pointerDown(); }
bool Input::pointerUp() { return state().pointerUp(); }
glm::vec2 Input::pointerPosition() { return state().pointerPosition(); }
glm::vec2 Input::pointerDelta() { return state().pointerDelta(); }
float Input::getAxis(std::string_view name) { return state().axis(name); }
bool Input::keyDown(int keycode) { return state().keyDown(keycode); }
bool Input::keyHeld(int keycode) { return state().keyHeld(keycode); }
glm::vec2 Input::stick() { return state().stick(); }
bool Input::backKeyDown() { return state().backKeyDown(); }
float Input::wheel() { return state().wheel(); }
bool Input::doubleClick() { return state().doubleClick(); }
bool Input::secondaryHeld() { return state().secondaryHeld(); }
const std::vector<Touch>& Input::touches() { return state().touches(); }
bool Input::pointerClaimed() { return state().pointerClaimed(); }
bool Input::pointerOverInterface() { return state().pointerOverInterface(); }
void Input::setViewZoom(glm::vec2 zoom) { Engine::current().input().setViewZoom(zoom); }
float Input::referenceScale() { return state().referenceScale(); }

} // namespace engine
