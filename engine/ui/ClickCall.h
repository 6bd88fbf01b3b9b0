#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace engine {

/// Runs `owner`'s method `fn` on every click of `button` for as long as the owner lives: the
/// listener keeps a weak handle, so a click after the owner is destroyed does nothing. A null
/// button is left alone. For controllers that wire their own buttons in start().
template <class C>
void onClickCall(Button* button, C* owner, void (C::*fn)()) {
    if (!button) return;
    button->onClick.addListener([self = Ref<C>(owner), fn] {
        if (C* c = self.get()) (c->*fn)();
    });
}

template <class C>
void onClickCall(const Ref<Button>& button, C* owner, void (C::*fn)()) {
    onClickCall(button.get(), owner, fn);
}

} // namespace engine
