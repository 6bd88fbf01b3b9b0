#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <map>
#include <random>
#include <string>

#include "MonkeyRun.h"
#include "MonkeyScript.h"
#include "ScreenTargets.h"

namespace monkey {

/// The restless player: from its seed it presses what the screen shows (most presses go to
/// the widgets and level tiles on screen, the rest anywhere), paints the board with drags that
/// steer the pen over the current number's open tiles, drags and pans, turns the wheel,
/// presses Escape, +, -, 0, types into the focused field, resizes the window, drops photos and
/// a file that is no picture on it, lets time pass, answers or leaves the host's ads at moments
/// of its own choosing and now and then closes the game and opens it again. Now and then it
/// settles on a board long enough to finish it. Every event goes into the script at the frame
/// it was fed.
class Monkey {
public:
    Monkey(MonkeyRun& run, MonkeyGame& game, uint32_t seed);

    /// Plays steps until `frames` frames have run or an invariant broke; true when none broke.
    bool play(uint64_t frames);
    const MonkeyScript& script() const { return script_; }
    /// The script as text so far (kept up to date for a crash report).
    const std::string& text() const { return text_; }
    /// Steps played (the current one while it runs).
    int step() const { return step_; }

private:
    void feed(MonkeyScript::Event e);
    bool advance(int frames = 1);
    void pointer(MonkeyScript::Event::Kind kind, glm::vec2 p);

    void tap(glm::vec2 p, int holdFrames);
    void pressTarget(const ScreenTargets& screen);
    void drag(glm::vec2 from, glm::vec2 to, int frames, bool right);
    bool paint(int maxTiles);
    void keys();
    void type();
    void resize();
    void waitAWhile();
    void answerHost();

    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    int between(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    glm::vec2 anywhere();
    glm::vec2 inside(const ScreenTargets::Target& t);

    MonkeyRun& run_;
    MonkeyGame& game_;
    std::mt19937 rng_;
    MonkeyScript script_;
    std::string text_;
    int step_ = 0;
    glm::vec2 at_{0.0f};
    /// Presses per scene and widget name.
    std::map<std::string, int> pressed_;
    /// Steps left in the current mood: restless (anything) or painting (on a board, mostly paint).
    int moodSteps_ = 0;
    bool painter_ = false;
};

} // namespace monkey
