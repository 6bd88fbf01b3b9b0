/*
 * Renders a looping piece from a small score written as chords, melody bars and patterns. render()
 * walks the bars and only collects start times and gains, grouped by instrument, pitch and length.
 * It then has renderNote() synthesise each group once into a shared scratch buffer and mixes that
 * at the collected times. Mixing wraps around the end of the output, which is what joins the loop.
 */
#include "game/audio/MusicLoop.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>
#include <vector>

#include "game/audio/Tone.h"

namespace game {

namespace {

// At 72 beats a minute a beat is 0.833 s and a bar 3.333 s, so twelve bars make 40 s.
constexpr double kBeat = 60.0 / MusicLoop::kTempo;
constexpr double kBar = 4.0 * kBeat;

enum class Instrument { Pad, Bass, Pluck, Lead };

struct Note {
    int midi;
    double beat; // start, in beats within its bar
    double length; // beats
};

using Triad = std::array<int, 3>;
// Each triad lists its root first and then rises. render() relies on that order: it takes the bass
// from element 0 and builds the arpeggio from the positions.
constexpr Triad kC = {60, 64, 67}, kAm = {57, 60, 64}, kF = {53, 57, 60}, kG = {55, 59, 62}, kEm = {52, 55, 59},
                kDm = {50, 53, 57};

// Bars 0-3 introduce, 4-7 bring the melody, 8-11 answer it.
const std::array<Triad, MusicLoop::kBars> kChords = {kC, kAm, kF, kG, kC, kEm, kF, kG, kAm, kF, kDm, kG};

// Bar 4 reads entry 0 and bar 11 entry 7, so a bar count above 12 needs more entries here. The
// returned reference stays valid because both tables are static.
const std::vector<Note>& melody(int bar) {
    static const std::array<std::vector<Note>, 8> bars = {{
        {{79, 0, 1.5}, {76, 1.5, 0.5}, {74, 2, 1}, {72, 3, 1}},
        {{71, 0, 2}, {67, 2, 1}, {71, 3, 1}},
        {{72, 0, 1.5}, {69, 1.5, 0.5}, {72, 2, 1}, {77, 3, 1}},
        {{74, 0, 3}},
        {{76, 0, 1}, {81, 1, 1.5}, {79, 2.5, 0.5}, {76, 3, 1}},
        {{77, 0, 2}, {76, 2, 1}, {72, 3, 1}},
        {{74, 0, 1.5}, {77, 1.5, 0.5}, {81, 2, 1}, {77, 3, 1}},
        {{79, 0, 2}, {74, 2, 1}, {71, 3, 1}},
    }};
    static const std::vector<Note> none;
    return bar >= 4 ? bars[static_cast<std::size_t>(bar - 4)] : none;
}

// Replaces the contents of `note` with one note at unit gain; loudness is applied when it is
// mixed. Only Lead uses `beats`, the others have fixed lengths.
void renderNote(SynthBuffer& note, Instrument instrument, int midi, double beats) {
    const double f = Tone::midi(midi);
    std::vector<Tone::Partial> p;
    double length = 0;
    double fade = 0;
    switch (instrument) {
        // Each instrument keeps to four partials: one vector pass of the synthesiser.
        case Instrument::Pad:
            Tone::swell(p, f, 0.5f, 0.7, 3.0);
            // A second voice 0.3 % sharp beats slowly against the first, about 0.66 times a second
            // at 220 Hz.
            Tone::swell(p, f * 1.003, 0.35f, 0.8, 3.0, 1.0);
            // The pad outlasts its bar by 1.2 s and its 1 s fade falls within that tail, so
            // successive chords overlap.
            length = kBar + 1.2;
            fade = 1.0;
            break;
        case Instrument::Bass:
            Tone::swell(p, f, 1.0f, 0.015, 1.6);
            p.push_back({2.0 * f, 0.3f, 0.8, 0.0});
            p.push_back({3.0 * f, 0.08f, 0.4, 0.0});
            length = 1.9;
            fade = 0.4;
            break;
        case Instrument::Pluck:
            Tone::swell(p, f, 1.0f, 0.003, 0.8);
            p.push_back({2.0 * f, 0.25f, 0.35, 0.0});
            p.push_back({3.0 * f, 0.08f, 0.15, 0.0});
            length = 2.0;
            fade = 0.5;
            break;
        case Instrument::Lead: {
            const double held = beats * kBeat;
            // A one-beat note decays over 1.25 s; a half-beat note would get 0.63 s and is raised
            // to 1.2 s.
            const double decay = std::max(1.2, 1.5 * held);
            Tone::swell(p, f, 1.0f, 0.05, decay);
            p.push_back({2.0 * f, 0.15f, 0.6 * decay, 0.0});
            p.push_back({f * 1.0025, 0.3f, decay, 0.5});
            length = held + 0.6;
            fade = 0.5;
            break;
        }
    }
    // Must come before the partials, which are added to whatever the buffer holds.
    note.reset(length);
    Tone::addPartials(note, 0.0, p, length);
    // Partials added without a swell start at their full value; a 3 ms ramp keeps that soft.
    const std::size_t ramp = static_cast<std::size_t>(0.003 * note.sampleRate());
    for (std::size_t i = 0; i < ramp && i < note.size(); ++i)
        note.samples()[i] *= static_cast<float>(i) / static_cast<float>(ramp);
    note.fadeOut(fade);
}

} // namespace

SynthBuffer MusicLoop::render(int rate) {
    SynthBuffer out(rate, kBars * kBar);
    // Many notes repeat: the score is gathered first, then each distinct note is
    // synthesised once (into one reused buffer) and mixed in wherever it falls.
    using Key = std::tuple<Instrument, int, int>;
    std::map<Key, std::vector<std::pair<double, float>>> score;
    auto play = [&](Instrument instrument, int midi, double at, double beats, float gain) {
        // The length is stored in quarter beats, rounded, so that it compares exactly as a key:
        // 1.5 beats becomes 6. Lengths finer than a quarter beat would be altered. Gain stays out
        // of the key, letting accented and soft notes share one synthesis.
        score[std::make_tuple(instrument, midi, static_cast<int>(beats * 4.0 + 0.5))].emplace_back(at, gain);
    };

    static constexpr int kPatternA[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    static constexpr int kPatternB[8] = {0, 2, 1, 3, 2, 4, 3, 1};
    static constexpr float kAccent[8] = {1.0f, 0.6f, 0.75f, 0.6f, 0.9f, 0.6f, 0.75f, 0.6f};

    for (int bar = 0; bar < kBars; ++bar) {
        const Triad& chord = kChords[static_cast<std::size_t>(bar)];
        const double t0 = bar * kBar;

        for (int tone : chord) play(Instrument::Pad, tone, t0, 4, 0.09f);

        int root = chord[0] - 24;
        // Keeps the bass between 36 and 45: C gives 60 - 24 = 36 and stays, while A gives 33 and
        // moves up to 45.
        if (root < 36) root += 12;
        play(Instrument::Bass, root, t0, 2, 0.28f);
        play(Instrument::Bass, root, t0 + 2 * kBeat, 2, 0.2f);

        // The triad an octave up, then its two lower tones another octave higher; for C this is
        // 72, 76, 79, 84, 88. Pattern entries must stay within 0..4.
        const int arp[5] = {chord[0] + 12, chord[1] + 12, chord[2] + 12, chord[0] + 24, chord[1] + 24};
        const int* pattern = bar >= 8 ? kPatternB : kPatternA;
        // The arpeggio steps back once the melody enters at bar 4.
        const float level = bar < 4 ? 0.2f : 0.14f;
        for (int i = 0; i < 8; ++i)
            play(Instrument::Pluck, arp[pattern[i]], t0 + 0.5 * kBeat * i, 0.5, level * kAccent[i]);

        for (const Note& n : melody(bar)) play(Instrument::Lead, n.midi, t0 + n.beat * kBeat, n.length, 0.3f);
    }

    // Has the same rate as the output because mix() adds sample by sample without resampling.
    SynthBuffer note(rate, 0.0);
    for (const auto& [key, times] : score) {
        const auto& [instrument, midi, quarterBeats] = key;
        renderNote(note, instrument, midi, quarterBeats / 4.0);
        // The last pad starts at 36.67 s and lasts 4.53 s, so its final 1.2 s land at the start of
        // the loop.
        for (const auto& [at, gain] : times) out.mix(note, at, gain, true);
    }
    return out;
}

} // namespace game
