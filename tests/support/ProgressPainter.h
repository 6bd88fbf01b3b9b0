#pragma once
// Paints a loaded board synthetically, through the palette and the pen tip's own placement:
// the pen is put over an open tile and the tip casts its ray, as PreviewPainter does. Used by
// the board progress tests and benchmarks (a child process paints this way until it is killed).
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/ProgressStore.h"
#include "engine/ui/Button.h"
#include "game/board/raycastingtoboard.h"
#include "game/levels/BoardProgress.h"

namespace progress_test {

/// The numbered tiles of the loaded board, in child order (the store's tile indices).
inline engine::Transform* tileGroup() {
    engine::GameObject* colors = engine::find("colors");
    return colors && colors->transform().childCount() > 0 ? colors->transform().child(0) : nullptr;
}

/// Places one gem on an open tile: of the current number when it has one (picked at random),
/// else of another number, picked on the palette first. Returns the tile's index, or -1 when
/// the board is full or nothing was placed.
inline int placeOne(std::mt19937& random) {
    game::raycastingtoboard* tip = game::raycastingtoboard::inScene();
    engine::Transform* group = tileGroup();
    engine::GameObject* pen = engine::find("pen");
    engine::GameObject* container = engine::find("container");
    if (!tip || !group || !pen || !container) return -1;
    std::vector<int> current, other;
    const std::string number = std::to_string(tip->presentdiamond);
    for (int i = 0; i < group->childCount(); ++i) {
        engine::GameObject* tile = group->child(i)->gameObject();
        if (!tile->compareTag("block")) continue;
        (tile->name() == number ? current : other).push_back(i);
    }
    std::vector<int>& pool = current.empty() ? other : current;
    if (pool.empty()) return -1;
    const int pick = pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(random)];
    engine::Transform* tile = group->child(pick);
    if (current.empty()) {
        const int k = std::stoi(tile->gameObject()->name());
        auto* button = container->transform().child(k - 1)->gameObject()->getComponent<engine::Button>();
        if (!button) return -1;
        button->click();
    }
    const glm::vec3 at = tile->position();
    pen->transform().setPosition({at.x, pen->transform().position().y, at.z});
    return tip->castAndPlace() ? pick : -1;
}

/// Places gems until the board is full.
inline void paintToTheEnd(std::mt19937& random) {
    while (placeOne(random) >= 0) {
    }
}

// --- A painting process that is killed ---
//
// The child paints a board a few gems a frame and tells the parent, through a pipe, what it
// placed, what it handed over to the store and what the store acknowledged; the parent kills
// it at a random instant, or while the store's writer is in the middle of a transaction
// (the child's writer stops there and waits to be killed), and checks the record left behind
// with a KillCheck.

/// One message of the child.
struct KillMessage {
    enum Kind : int { Placed = 1, HandedOver, Acknowledged, MidCommit, Finished };
    int kind = 0;
    long long value = 0; ///< The tile placed, or a hand-over's number.
};

inline bool sendMessage(int fd, KillMessage::Kind kind, long long value) {
    const KillMessage m{kind, value};
    return write(fd, &m, sizeof m) == static_cast<ssize_t>(sizeof m);
}

/// The child's body: opens `board` from `file` and paints until it is killed (never returns
/// but with an error code). With `stopAtCommit` > 0, the writer stops inside its transaction
/// of that hand-over (or the first one after it) and sends MidCommit.
inline int paintUntilKilled(const std::filesystem::path& file, const std::string& board, int fd, unsigned seed,
                            long long stopAtCommit) {
    engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
    game::BoardProgress::install(std::make_unique<engine::ProgressStore>(file));
    if (stopAtCommit > 0)
        game::BoardProgress::store().setBeforeCommit([fd, stopAtCommit](engine::ProgressStore::Ticket upTo) {
            if (static_cast<long long>(upTo) < stopAtCommit) return;
            sendMessage(fd, KillMessage::MidCommit, static_cast<long long>(upTo));
            for (;;) pause(); // the transaction stays open until the kill
        });
    engine::HeadlessRunner run;
    if (!run.loadScene(board)) return 3;
    run.step(1);
    game::raycastingtoboard* tip = game::raycastingtoboard::inScene();
    if (!tip) return 4;
    engine::ProgressStore& store = game::BoardProgress::store();
    std::mt19937 random(seed);
    engine::ProgressStore::Ticket handed = store.handedOver(), acked = store.acknowledged();
    for (;;) {
        const int gems = std::uniform_int_distribution<int>(1, 3)(random);
        for (int i = 0; i < gems; ++i) {
            const int tile = placeOne(random);
            if (tile >= 0 && !sendMessage(fd, KillMessage::Placed, tile)) return 6;
        }
        run.step(1);
        if (store.handedOver() != handed) {
            handed = store.handedOver();
            if (!sendMessage(fd, KillMessage::HandedOver, static_cast<long long>(handed))) return 6;
        }
        const bool finished = tip->count == tip->large;
        if (finished) store.flush(); // the last frame's gems are acknowledged too
        if (store.acknowledged() != acked) {
            acked = store.acknowledged();
            if (!sendMessage(fd, KillMessage::Acknowledged, static_cast<long long>(acked))) return 6;
        }
        if (finished) {
            if (!sendMessage(fd, KillMessage::Finished, 0)) return 6;
            pause(); // wait to be killed
        }
    }
}

/// The parent's view of one child: what it said, and whether the record it left is right.
class KillCheck {
public:
    /// `before`: the tiles stored when the child started (it opened the board with them).
    explicit KillCheck(std::vector<int> before) : before_(std::move(before)) { groups_.emplace_back(); }

    void add(const KillMessage& m) {
        switch (m.kind) {
            case KillMessage::Placed: groups_.back().push_back(static_cast<int>(m.value)); break;
            case KillMessage::HandedOver:
                // The gems placed since the last hand-over are this one's; the next frame's follow.
                ticketOf_.push_back(m.value);
                groups_.emplace_back();
                break;
            case KillMessage::Acknowledged: acknowledged_ = std::max(acknowledged_, m.value); break;
            case KillMessage::MidCommit: midCommit_ = m.value; break;
            default: break;
        }
    }
    long long midCommit() const { return midCommit_; }
    long long acknowledged() const { return acknowledged_; }

    /// Empty when `stored` (the record's tiles after the kill) is right: the tiles stored
    /// before, then those of hand-overs 1..j, whole, for a j that holds every acknowledged
    /// hand-over and loses at most the last one handed over and the running frame's, and,
    /// after a kill in the middle of a commit, exactly the hand-overs before that commit.
    std::string check(const std::vector<int>& stored) const {
        if (stored.size() < before_.size() || !std::equal(before_.begin(), before_.end(), stored.begin()))
            return "the gems stored before the child started are not all there";
        // groups_[i] holds hand-over ticketOf_[i]'s gems; the last group is the running frame's
        // (handed over or not: the child may have been killed before it said so).
        size_t at = before_.size();
        long long j = 0;
        for (size_t i = 0; i < groups_.size() && at < stored.size(); ++i) {
            const std::vector<int>& g = groups_[i];
            if (stored.size() - at < g.size() ||
                !std::equal(g.begin(), g.end(), stored.begin() + static_cast<long>(at)))
                return "the record holds part of a hand-over, or gems in another order (after hand-over " +
                       std::to_string(j) + ")";
            at += g.size();
            j = i < ticketOf_.size() ? ticketOf_[i] : (ticketOf_.empty() ? 1 : ticketOf_.back() + 1);
        }
        if (at != stored.size()) return "the record holds gems the child never placed";
        // A hand-over of no gems (a change of number) is stored or not without a trace here,
        // so j counts the last hand-over whose gems are all in.
        while (j < lastHandedOver() && groupOf(j + 1) && groupOf(j + 1)->empty()) ++j;
        if (j < acknowledged_)
            return "acknowledged hand-over " + std::to_string(acknowledged_) + " is lost (stored up to " +
                   std::to_string(j) + ")";
        if (j < lastHandedOver() - 1)
            return "more than the last hand-over and the running frame are lost (stored up to " + std::to_string(j) +
                   " of " + std::to_string(lastHandedOver()) + ")";
        if (midCommit_ > 0 && j >= midCommit_)
            return "the transaction of hand-over " + std::to_string(midCommit_) + " was killed mid-way but is stored";
        return {};
    }

private:
    long long lastHandedOver() const { return ticketOf_.empty() ? 0 : ticketOf_.back(); }
    const std::vector<int>* groupOf(long long ticket) const {
        for (size_t i = 0; i < ticketOf_.size(); ++i)
            if (ticketOf_[i] == ticket) return &groups_[i];
        return nullptr;
    }

    std::vector<int> before_;
    std::vector<std::vector<int>> groups_;
    std::vector<long long> ticketOf_;
    long long acknowledged_ = 0;
    long long midCommit_ = 0;
};

/// Reads one message; false on the end of the pipe, or after `timeoutMs` (-1: no limit).
inline bool readMessage(int fd, KillMessage& m, int timeoutMs = -1) {
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int ready = poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t n = read(fd, &m, sizeof m);
        if (n < 0 && errno == EINTR) continue;
        return n == static_cast<ssize_t>(sizeof m);
    }
}

/// What one killed child left.
struct KillRound {
    std::string error; ///< Empty when the record is right (see KillCheck).
    std::vector<int> stored; ///< The record's tiles after the kill.
    bool finished = false; ///< The record says the board is finished.
    bool killedMidCommit = false; ///< The kill came while the writer held a transaction open.
};

/// Forks a child that paints `board` from `file` and kills it: `sleepUs` after its first
/// acknowledged hand-over, or, with `stopAtCommit` > 0, while its writer is inside that
/// hand-over's transaction (or once the board is finished, if that comes first). `before`: the tiles
/// the record held when the child started.
inline KillRound killWhilePainting(const std::filesystem::path& file, const std::string& board, unsigned seed,
                                   long long stopAtCommit, int sleepUs, const std::vector<int>& before) {
    KillRound out;
    int fds[2];
    if (pipe(fds) != 0) return out.error = "no pipe", out;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        _exit(paintUntilKilled(file, board, fds[1], seed, stopAtCommit));
    }
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return out.error = "no fork", out;
    }
    KillCheck check(before);
    KillMessage m;
    bool alive = true;
    if (stopAtCommit > 0) {
        while ((alive = readMessage(fds[0], m, 3000))) {
            check.add(m);
            if (m.kind == KillMessage::MidCommit || m.kind == KillMessage::Finished) break;
        }
    } else {
        while ((alive = readMessage(fds[0], m, 10000))) {
            check.add(m);
            if (m.kind == KillMessage::Acknowledged) break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(sleepUs));
    }
    kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    while (readMessage(fds[0], m, 0)) check.add(m);
    close(fds[0]);
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
        return out.error = "the child ended by itself: status " + std::to_string(status), out;
    if (stopAtCommit == 0 && !alive) return out.error = "the child acknowledged nothing", out;
    out.killedMidCommit = check.midCommit() > 0;

    engine::ProgressStore store(file);
    std::string problem;
    auto record = store.load(board, &problem);
    if (!problem.empty()) return out.error = "the record cannot be read: " + problem, out;
    if (record) {
        for (const auto& s : record->steps) out.stored.push_back(s.tile);
        out.finished = record->finished;
    }
    out.error = check.check(out.stored);
    return out;
}

} // namespace progress_test
