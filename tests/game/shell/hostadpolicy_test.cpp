// The desktop host's ad pacing, on a clock of plain seconds: a table of moments and what the
// policy answers, and the sponsor card's once-a-day rule.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/shell/HostAdPolicy.h"

using game::HostAdPolicy;

namespace {

// One row of the pacing table: `history` is replayed on a new policy, then the question is put at
// `askAt` seconds.
struct Case {
    const char* what;
    std::function<void(HostAdPolicy&)> history;
    double askAt;
    bool shows;
};

TEST(HostAdPolicy, PacesInterstitialsLikeAnAdService) {
    constexpr double S = HostAdPolicy::kSpacing;
    // A session with one finished picture already behind it (card up from 10 to 30 s).
    auto afterFirstPicture = [](HostAdPolicy& p) {
        p.observe(10, true);
        p.observe(30, false);
    };
    // The limits are inclusive: an ask at exactly S, or at S + 70 after a reward video that ended
    // at S + 10 (60 seconds), is allowed. The lambdas hold `afterFirstPicture` by reference, so it
    // must outlive this table.
    const std::vector<Case> cases = {
        {"right at the start", [](HostAdPolicy&) {}, 5, false},
        {"three minutes into the session", [](HostAdPolicy&) {}, S, true},
        {"over the session's first finished picture, however late", [](HostAdPolicy& p) { p.observe(S + 100, true); },
         S + 200, false},
        {"a later picture's card that has just opened",
         [&](HostAdPolicy& p) {
             // Without a finished picture first, this card would count as the session's first and
             // be refused for that, not for being 3 seconds old.
             afterFirstPicture(p);
             p.observe(S + 50, true);
         },
         S + 53, false},
        {"a later picture's card seen for five seconds",
         [&](HostAdPolicy& p) {
             // Same history as the row above; only the ask moves, to 55 - 50 = 5 seconds after the
             // card opened.
             afterFirstPicture(p);
             p.observe(S + 50, true);
         },
         S + 55, true},
        {"two minutes after the previous interstitial", [](HostAdPolicy& p) { p.interstitialShown(S); }, S + 120,
         false},
        {"three minutes after the previous interstitial", [](HostAdPolicy& p) { p.interstitialShown(S); }, 2 * S, true},
        {"half a minute after a reward video", [](HostAdPolicy& p) { p.rewardVideoEnded(S + 10); }, S + 40, false},
        {"a minute after a reward video", [](HostAdPolicy& p) { p.rewardVideoEnded(S + 10); }, S + 70, true},
        {"a card closed long ago does not hold it back", [&](HostAdPolicy& p) { afterFirstPicture(p); }, S, true},
    };
    for (const Case& c : cases) {
        // A new policy for each row keeps one history from leaking into the next.
        HostAdPolicy policy;
        c.history(policy);
        std::string why;
        EXPECT_EQ(policy.allowsInterstitial(c.askAt, &why), c.shows) << c.what;
        // A refusal must give a reason, and a permission must leave it empty.
        EXPECT_EQ(why.empty(), c.shows) << c.what << ": " << why;
    }
}

TEST(HostAdPolicy, TheSponsorCardShowsOnceADay) {
    // An empty last date stands for never shown.
    EXPECT_TRUE(HostAdPolicy::allowsSponsor("2027-01-04", ""));
    EXPECT_FALSE(HostAdPolicy::allowsSponsor("2027-01-04", "2027-01-04"));
    EXPECT_TRUE(HostAdPolicy::allowsSponsor("2027-01-05", "2027-01-04"));
    // A stored value that is no date must not block the card.
    EXPECT_TRUE(HostAdPolicy::allowsSponsor("2027-01-04", "garbage"));
    const std::string today = HostAdPolicy::today();
    // Stops here on a wrong length, since the indexing below needs it.
    ASSERT_EQ(today.size(), 10u);
    EXPECT_EQ(today[4], '-');
    EXPECT_EQ(today[7], '-');
}

} // namespace
