// SDL events as the engine's input, through a real (offscreen) window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/Window.h"

using namespace engine;

namespace {

// Joins a real 200 x 100 window, an engine and the SDL input between them. A test hands events to
// send(), then calls frame() to turn them into one frame's input state and checks that.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a video driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowConfig config;
        config.width = 200;
        config.height = 100;
        std::string error;
        window = Window::open(config, error);
        // A skip here leaves engine and input null. The test body does not run, but TearDown still
        // does, and resetting empty pointers does nothing.
        if (!window) GTEST_SKIP() << error;
        engine = std::make_unique<Engine>();
        input = std::make_unique<SdlInput>(*engine, *window);
    }
    void TearDown() override {
        // The input was built on references to the engine and the window, so it goes before both.
        input.reset();
        engine.reset();
        window.reset();
    }
    // Goes straight to the handler and not through SDL's queue, so the events arrive in exactly
    // the order a test sends them.
    void send(SDL_Event e) { input->handle(e); }
    // SDL_Event is a union: motion events keep their position in one member and button events in
    // another, so the type decides which is filled. The button argument has no effect on a motion
    // event.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // Finger positions are fractions of the window, measured from its top left: 0.5, 0.25 is 100
    // pixels across and 25 down.
    static SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }
    // Returns the engine's own state, not a copy. The a, b and c of a test all refer to the same
    // object, so check what one frame gave before calling this again.
    const InputState& frame() {
        input->onInput(); // the window's size, and nothing queued
        engine->input().beginFrame();
        return engine->input();
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlInput> input;
};

TEST_F(SdlInputTest, LeftButtonIsThePointerInEngineCoordinates) {
    send(mouse(SDL_MOUSEBUTTONDOWN, 20, 10));
    const InputState& a = frame();
    EXPECT_TRUE(a.pointerDown());
    EXPECT_TRUE(a.pointerHeld());
    // SDL counts y from the top, so 10 down in a window 100 high is 100 - 10 = 90 here.
    EXPECT_EQ(a.pointerPosition(), glm::vec2(20, 90)) << "origin bottom-left, y up";

    send(mouse(SDL_MOUSEMOTION, 50, 0));
    const InputState& b = frame();
    EXPECT_FALSE(b.pointerDown());
    EXPECT_TRUE(b.pointerHeld());
    // The window's size sets the axes' scale: 200 x 100 shows the layout at 100/1280.
    const float perPixel = InputState::kAxisSensitivity * 1280.0f / 100.0f;
    // From (20, 10) to (50, 0) the mouse goes 30 pixels right and 10 up; each pixel counts 1280 /
    // 100 = 12.8 times the sensitivity.
    EXPECT_FLOAT_EQ(b.axis("Mouse X"), 30 * perPixel);
    EXPECT_FLOAT_EQ(b.axis("Mouse Y"), 10 * perPixel) << "moving up the screen is positive";

    send(mouse(SDL_MOUSEBUTTONUP, 50, 0));
    const InputState& c = frame();
    EXPECT_TRUE(c.pointerUp());
    EXPECT_FALSE(c.pointerHeld());
}

TEST_F(SdlInputTest, OtherButtonsAndSdlsTouchCopiesAreIgnored) {
    send(mouse(SDL_MOUSEBUTTONDOWN, 20, 10, 0, SDL_BUTTON_MIDDLE));
    // SDL can repeat a touch as a mouse event under this id. The finger events already report the
    // touch, so taking the copy would count it twice.
    send(mouse(SDL_MOUSEBUTTONDOWN, 20, 10, SDL_TOUCH_MOUSEID));
    EXPECT_FALSE(frame().pointerHeld());
}

TEST_F(SdlInputTest, RightButtonIsTheSecondaryAndADoubleClickIsCounted) {
    send(mouse(SDL_MOUSEBUTTONDOWN, 20, 10, 0, SDL_BUTTON_RIGHT));
    const InputState& a = frame();
    EXPECT_TRUE(a.secondaryHeld());
    EXPECT_FALSE(a.pointerHeld());
    send(mouse(SDL_MOUSEBUTTONUP, 20, 10, 0, SDL_BUTTON_RIGHT));
    EXPECT_FALSE(frame().secondaryHeld());

    SDL_Event twice = mouse(SDL_MOUSEBUTTONDOWN, 20, 10);
    // SDL counts the clicks itself, so one press carrying 2 is enough and no timing is involved.
    twice.button.clicks = 2;
    send(twice);
    EXPECT_TRUE(frame().doubleClick());
}

TEST_F(SdlInputTest, EveryFingerIsATouch) {
    send(finger(SDL_FINGERDOWN, 0.5f, 0.5f, 7));
    send(finger(SDL_FINGERDOWN, 0.25f, 0.5f, 8));
    const InputState& a = frame();
    ASSERT_EQ(a.touches().size(), 2u);
    // Touches stand in the order they went down, so index 1 is finger 8: 0.25 of 200 and half of
    // 100 give (50, 50).
    EXPECT_EQ(a.touches()[1].position, glm::vec2(50, 50));
    send(finger(SDL_FINGERMOTION, 0.75f, 0.5f, 8));
    const InputState& b = frame();
    // 0.25 to 0.75 of the width is half of 200 pixels.
    EXPECT_EQ(b.touches()[1].delta, glm::vec2(100, 0));
    EXPECT_TRUE(b.pointerClaimed()) << "two fingers make a gesture, not a drag";
    send(finger(SDL_FINGERUP, 0.75f, 0.5f, 8));
    send(finger(SDL_FINGERUP, 0.5f, 0.5f, 7));
    EXPECT_TRUE(frame().touches().empty());
}

TEST_F(SdlInputTest, FirstFingerIsThePointerUntilItLifts) {
    send(finger(SDL_FINGERDOWN, 0.5f, 0.25f, 7));
    const InputState& a = frame();
    EXPECT_TRUE(a.pointerDown());
    EXPECT_EQ(a.pointerPosition(), glm::vec2(100, 75));
    send(finger(SDL_FINGERDOWN, 0.9f, 0.9f, 8)); // a second finger
    send(finger(SDL_FINGERMOTION, 0.9f, 0.9f, 8));
    send(mouse(SDL_MOUSEBUTTONDOWN, 1, 1)); // and the mouse meanwhile
    const InputState& b = frame();
    // Still where finger 7 went down. Had the mouse press taken over, this would be (1, 99).
    EXPECT_EQ(b.pointerPosition(), glm::vec2(100, 75));
    send(finger(SDL_FINGERUP, 0.6f, 0.25f, 8));
    // Lifting finger 8 does not release the pointer, because finger 7 owns it.
    EXPECT_TRUE(frame().pointerHeld());
    send(finger(SDL_FINGERUP, 0.6f, 0.25f, 7));
    const InputState& c = frame();
    EXPECT_TRUE(c.pointerUp());
    EXPECT_FALSE(c.pointerHeld());
}

TEST_F(SdlInputTest, KeysThatWentDownAndTheBackKey) {
    struct Case {
        SDL_Keycode sym;
        Uint8 repeat;
        bool down;
        bool back;
    };
    // The cases share one fixture and no key-up is sent between them. Each passes only if the
    // frame before it left no key marked as just gone down.
    const Case cases[] = {
        {SDLK_ESCAPE, 0, true, true},
        {SDLK_AC_BACK, 0, true, true},
        {SDLK_a, 0, true, false},
        {SDLK_ESCAPE, 1, false, false}, // a held key's repeats do not count
    };
    for (const Case& c : cases) {
        send(key(c.sym, c.repeat));
        const InputState& s = frame();
        EXPECT_EQ(s.keyDown(c.sym), c.down) << c.sym;
        EXPECT_EQ(s.backKeyDown(), c.back) << c.sym;
    }
    // The key was never released, so it is the new frame alone that clears this.
    EXPECT_FALSE(frame().keyDown(SDLK_a)) << "only in the frame it went down";
}

TEST_F(SdlInputTest, ClosingTheWindowAsksTheEngineToQuit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    send(e);
    // No frame() is needed: the request is set while the event is being handled.
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(SdlInputTest, WheelAndText) {
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    // Only the fractional field is filled, so the 2 expected below must be read from it.
    w.wheel.preciseY = 2.0f;
    send(w);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    // The text is UTF-8: two characters of three bytes each and the end mark take 7 bytes, which
    // fit SDL's fixed buffer.
    std::snprintf(t.text.text, sizeof(t.text.text), "%s", "宝石");
    send(t);
    const InputState& s = frame();
    EXPECT_FLOAT_EQ(s.wheel(), 2.0f);
    EXPECT_EQ(s.text(), "宝石");
}

} // namespace

namespace {

TEST_F(SdlInputTest, AGamepadPluggedInPlaysAsTheKeyboardAndLetsGoWhenUnplugged) {
    // SDL's virtual joystick, as a game controller: buttons and axes in SDL's own order. The
    // offscreen window never has the keyboard, and SDL keeps a pad's input from a program in
    // the background unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // SDL sets virtual axes and buttons through an open joystick, so the test needs a handle of
    // its own beside the one the input opens.
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_TRUE(pad) << SDL_GetError();
    frame(); // the "added" event opens it

    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // SDL's stick axes are signed 16-bit numbers with up negative, so this full push has to come
    // out as +1.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32767);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 1);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    const InputState& a = frame();
    EXPECT_NEAR(a.stick().x, 1.0f, 1e-3f);
    EXPECT_NEAR(a.stick().y, 1.0f, 1e-3f) << "pushed away from the player is up";
    EXPECT_TRUE(a.keyHeld(keys::Space)) << "A holds the pen down";
    EXPECT_TRUE(a.backKeyDown()) << "B is the back key";
    EXPECT_TRUE(a.keyDown(keys::Plus)) << "the right trigger zooms in";

    // A little off centre is rest.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 4000);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    const InputState& b = frame();
    // 4000 of 32767 is about 0.12 of the way, yet it must read as exactly zero, so that a worn
    // stick does not drift.
    EXPECT_EQ(b.stick().x, 0.0f);
    EXPECT_TRUE(b.keyDown(']')) << "a shoulder button changes the number";
    EXPECT_TRUE(b.keyDown(keys::FocusNext)) << "the D-pad moves the ring";

    // A and the upward push are still set when the pad goes. No release is sent for them, so the
    // key and the stick checked below can only be cleared by the removal itself.
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    const InputState& c = frame();
    EXPECT_FALSE(c.keyHeld(keys::Space));
    EXPECT_EQ(c.stick(), glm::vec2(0.0f));
}

} // namespace
