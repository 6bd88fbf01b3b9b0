// The synthesised bank: every name the game plays, sane levels and lengths, a seamless
// music loop, a real major scale on the piano and eight different variants in every set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/audio/ClickSets.h"
#include "game/audio/SoundBank.h"

using game::ClickSets;
using game::SoundBank;

namespace {

// Measures the synthesised clips as numbers instead of comparing them with stored recordings. Each
// test takes clips from the shared bank, turns them into floats with samplesOf and applies one of
// the measures: rms for loudness, fundamental for pitch, similarity for telling variants apart.
// The limits are the contract for anyone retuning a sound: a change to the synthesis has to keep
// levels, lengths, loop seam and scale within them. The last test makes the bank afresh and
// demands identical samples in the same order.
std::vector<float> samplesOf(const engine::AudioClip& clip) {
    const auto pcm = clip.samples();
    std::vector<float> out(pcm->size());
    std::transform(pcm->begin(), pcm->end(), out.begin(), [](int16_t s) { return s / 32767.0f; });
    return out;
}

// Always divides by the full count, so a window running past the end treats the missing part as
// silence. The count must not be zero.
float rms(const std::vector<float>& s, std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t i = from; i < from + count && i < s.size(); ++i) sum += double(s[i]) * s[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(count)));
}

// Fundamental by autocorrelation over a window, searched between 200 Hz and 2 kHz.
double fundamental(const std::vector<float>& s, int rate, std::size_t from, std::size_t window) {
    // At 44100 Hz this searches lags 22 to 220. The correlation reads up to one lag beyond the
    // longest, so the sound must hold more than from + window + maxLag samples.
    const int minLag = rate / 2000, maxLag = rate / 200;
    double best = -1;
    int bestLag = minLag;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        double c = 0;
        for (std::size_t i = from; i < from + window; ++i) c += double(s[i]) * s[i + static_cast<std::size_t>(lag)];
        // The strict comparison keeps the shorter lag on a tie, favouring one period over a
        // multiple of it.
        if (c > best) best = c, bestLag = lag;
    }
    // Refine between neighbouring lags by a parabola through the three correlations.
    auto corr = [&](int lag) {
        double c = 0;
        for (std::size_t i = from; i < from + window; ++i) c += double(s[i]) * s[i + static_cast<std::size_t>(lag)];
        return c;
    };
    const double a = corr(bestLag - 1), b = corr(bestLag), c = corr(bestLag + 1);
    // Whole lags are too coarse for the 1% check: C6 has a period of about 42.1 samples at 44100
    // Hz, where one lag is over 2%. With correlations 8, 10 and 9 the shift is 0.5 * (8 - 9) / (8
    // - 20 + 9) = 0.17, towards the larger neighbour.
    const double shift = 0.5 * (a - c) / (a - 2 * b + c);
    return rate / (bestLag + shift);
}

// Largest normalised cross-correlation of two sounds over small time shifts (1 = the same
// sound, scaled).
double similarity(const std::vector<float>& a, const std::vector<float>& b) {
    double ea = 0, eb = 0;
    for (float x : a) ea += double(x) * x;
    for (float x : b) eb += double(x) * x;
    double best = 0;
    // Shifts of up to 400 samples either way, about 9 ms at 44100 Hz, so a mere delay does not
    // pass as a different sound.
    for (int shift = -400; shift <= 400; shift += 4) {
        double c = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const long j = static_cast<long>(i) + shift;
            if (j >= 0 && j < static_cast<long>(b.size())) c += double(a[i]) * b[static_cast<std::size_t>(j)];
        }
        // Dividing by both energies removes loudness from the comparison, and the absolute value
        // makes an inverted copy count as the same sound. Both inputs must contain some sound.
        best = std::max(best, std::fabs(c) / std::sqrt(ea * eb));
    }
    return best;
}

std::vector<std::string> requiredNames() {
    std::vector<std::string> names = {"bgmusic", "click", "click2", "close", "win", "win1", "dian", "celebrate"};
    for (std::string_view set : ClickSets::names())
        for (int n = 1; n <= 8; ++n) names.push_back(std::string(set) + "_" + std::to_string(n));
    return names;
}

TEST(SoundBank, HoldsEveryNameOnceAtSaneLevelsAndLengths) {
    const auto& bank = SoundBank::shared();
    std::set<std::string> names;
    for (const auto& clip : bank) names.insert(clip->name());
    EXPECT_EQ(names.size(), bank.size()) << "no name twice";
    for (const std::string& name : requiredNames()) EXPECT_TRUE(names.count(name)) << name;
    EXPECT_EQ(bank.size(), 64u);

    for (const auto& clip : bank) {
        SCOPED_TRACE(clip->name());
        EXPECT_EQ(clip->channels(), 1);
        const float peak = clip->peak();
        if (clip->name() == "bgmusic") {
            EXPECT_NEAR(peak, 0.5f, 0.01f);
            EXPECT_GE(clip->length(), 30.0);
        } else {
            // Raised to the common peak unless its loudest 50 ms would outdo the others.
            const auto s = samplesOf(*clip);
            float loudest = 0;
            // A twentieth of a second, 2205 samples at 44100 Hz, moved along in steps of 64.
            const std::size_t window = static_cast<std::size_t>(clip->sampleRate() / 20);
            for (std::size_t i = 0; i + window <= s.size(); i += 64) loudest = std::max(loudest, rms(s, i, window));
            const float peakLimit = clip->name() == "click" ? 0.7f : 0.85f;
            EXPECT_LE(peak, peakLimit + 0.01f);
            EXPECT_LE(loudest, 0.305f);
            // One of the two limits must be what holds the sound down. A peak of 0.6 is accepted
            // only if the loudest window reaches 0.29; otherwise the sound is simply too quiet.
            EXPECT_TRUE(peak >= peakLimit - 0.01f || loudest >= 0.29f) << "peak " << peak << ", loudest " << loudest;
            EXPECT_GE(clip->length(), 0.1);
            EXPECT_LE(clip->length(), 2.5);
            // Sounds end quietly: no click at the cut.
            EXPECT_LT(std::fabs(s.back()), 0.02f);
        }
    }
    // The music has to stay first in the bank.
    EXPECT_EQ(SoundBank::find("bgmusic"), bank.front());
    EXPECT_EQ(SoundBank::find("piano_9"), nullptr);
}

TEST(SoundBank, MusicLoopsWithoutASeamOrAGap) {
    auto music = SoundBank::find("bgmusic");
    ASSERT_TRUE(music);
    const auto s = samplesOf(*music);
    float largestStep = 0;
    // The largest jump inside the clip is the yardstick for the seam, since looping puts the first
    // sample right after the last.
    for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep) << "the end joins the start like any two samples";
    EXPECT_GT(std::fabs(s.front()), 0.001f) << "the notes ringing at the end carry into the start";

    // Calm and continuous: every half second holds sound, and none stands out.
    const std::size_t half = static_cast<std::size_t>(music->sampleRate() / 2);
    std::vector<float> levels;
    // A last stretch shorter than half a second is not measured.
    for (std::size_t i = 0; i + half <= s.size(); i += half) levels.push_back(rms(s, i, half));
    const auto [lo, hi] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_GT(*lo, 0.02f);
    EXPECT_LT(*hi / *lo, 4.0f);
}

TEST(SoundBank, PianoPlaysTheMajorScaleFromC5ToC6) {
    // Semitones above C5 for a major scale, with the octave as the eighth note.
    const int steps[8] = {0, 2, 4, 5, 7, 9, 11, 12};
    for (int n = 1; n <= 8; ++n) {
        auto clip = SoundBank::find("piano_" + std::to_string(n));
        ASSERT_TRUE(clip);
        const auto s = samplesOf(*clip);
        // Equal temperament: piano_6 is 9 semitones up, 523.251 * 2^(9/12), or about 880 Hz.
        const double expected = 523.251 * std::pow(2.0, steps[n - 1] / 12.0);
        // Starts at sample 2205, past the attack, and compares as a ratio so that the 1% tolerance
        // is equally strict for high and low notes.
        EXPECT_NEAR(fundamental(s, clip->sampleRate(), 2205, 4096) / expected, 1.0, 0.01) << "piano_" << n;
    }
}

TEST(SoundBank, TheEightVariantsOfEverySetDiffer) {
    for (std::string_view set : ClickSets::names()) {
        std::vector<std::vector<float>> variants;
        for (int n = 1; n <= 8; ++n)
            variants.push_back(samplesOf(*SoundBank::find(std::string(set) + "_" + std::to_string(n))));
        // Compares each pair once, 28 for a set. A variant is not compared with itself, which
        // would give 1.
        for (int i = 0; i < 8; ++i)
            for (int j = i + 1; j < 8; ++j)
                EXPECT_LT(similarity(variants[static_cast<std::size_t>(i)], variants[static_cast<std::size_t>(j)]), 0.9)
                    << set << "_" << i + 1 << " and " << set << "_" << j + 1;
    }
}

TEST(ClickSets, UnknownSetsAndNumbersGiveNothing) {
    // Candy can be chosen in the picker but has no variants to render. The other two calls ask for
    // the numbers just outside 1 to 8.
    EXPECT_EQ(ClickSets::render("candy", 1, 44100).size(), 0u);
    EXPECT_EQ(ClickSets::render("pig", 0, 44100).size(), 0u);
    EXPECT_EQ(ClickSets::render("pig", 9, 44100).size(), 0u);
}

} // namespace

// The bank is made on several threads at once: every sound must come out the same each time,
// and in its place.
TEST(SoundBank, IsTheSameEveryTimeItIsMade) {
    const auto& shared = SoundBank::shared();
    const auto again = SoundBank::synthesise();
    // Asserted because the loop indexes both banks by the same position.
    ASSERT_EQ(again.size(), shared.size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        SCOPED_TRACE(shared[i]->name());
        EXPECT_EQ(again[i]->name(), shared[i]->name());
        // Compares the sample values, not the pointers, and allows no tolerance.
        EXPECT_EQ(*again[i]->samples(), *shared[i]->samples());
    }
}
