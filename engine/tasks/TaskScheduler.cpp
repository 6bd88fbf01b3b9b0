/*
 * Runs coroutine tasks and delayed calls against a game clock handed in by setClock. start() puts
 * a coroutine in an Entry and resumes it at once; when it waits, suspendCurrentTask finds that
 * Entry through thread-local variables set by resume() and records where and why it stopped.
 * tick() compares the recorded wait with the clock, so setClock has to advance the frame first.
 * Stopping only sets a flag: compact() destroys the coroutine once busy_ is back at 0 and keeps
 * the emptied entry for reuse.
 */
#include "engine/tasks/TaskScheduler.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace engine {

namespace {
// Waits are measured in game time; a tiny slack keeps a fixed step of 1/60 from missing a
// whole-second wake-up by a rounding error.
constexpr double kTimeSlack = 1e-6;

void reportToStderr(const std::string& message) { std::fprintf(stderr, "error: %s\n", message.c_str()); }

// Never null, because setErrorReporter swaps null for reportToStderr; reportError relies on that
// and calls it unchecked.
TaskScheduler::ErrorReporter reporter = reportToStderr;

void reportError(const std::string& message) { reporter(message); }
} // namespace

namespace {
// Frame sizes are rounded up to 64 bytes; classes up to 4 KiB are kept, each up to 64 frames.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 64;
constexpr int kFramesKept = 64;
// The link lives in the first bytes of the unused frame itself, so the free lists need no memory
// of their own.
struct FreeFrame {
    FreeFrame* next;
};
// One set of lists per thread, so no lock is needed; a frame freed on another thread joins that
// thread's list.
thread_local FreeFrame* freeFrames[kFrameClasses] = {};
thread_local int freeFrameCount[kFrameClasses] = {};

// Rounds up: 64 bytes give class 1, 65 give class 2. The largest class below kFrameClasses is 63,
// which is 4032 bytes.
std::size_t frameClass(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain; }
} // namespace

void* detail::allocateTaskFrame(std::size_t size) {
    std::size_t c = frameClass(size);
    if (c < kFrameClasses && freeFrames[c]) {
        FreeFrame* f = freeFrames[c];
        freeFrames[c] = f->next;
        --freeFrameCount[c];
        return f;
    }
    // Allocates the whole class size, not just `size`: a 70-byte frame gets 128 bytes and can
    // later serve a 128-byte one from the same list.
    return ::operator new(c < kFrameClasses ? c * kFrameGrain : size);
}

// `size` must be the one given to allocateTaskFrame, since the class is worked out from it again;
// a larger one would file a short block among longer ones.
void detail::freeTaskFrame(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    std::size_t c = frameClass(size);
    if (c < kFrameClasses && freeFrameCount[c] < kFramesKept) {
        auto* f = static_cast<FreeFrame*>(frame);
        f->next = freeFrames[c];
        freeFrames[c] = f;
        ++freeFrameCount[c];
        return;
    }
    ::operator delete(frame);
}

void TaskScheduler::setErrorReporter(ErrorReporter r) { reporter = r ? r : reportToStderr; }

struct TaskScheduler::Entry {
    TaskId id = 0;
    const void* owner = nullptr;
    LifeRef ownerLife;
    Task::Handle root;
    // Where to continue, which may be a coroutine nested inside root; empty while the task is
    // running.
    std::coroutine_handle<> resumePoint;
    TaskWait wait;
    uint64_t suspendFrame = 0;
    std::string label;
    bool finished = false;

    ~Entry() {
        if (root) root.destroy();
    }
    /// Back to a fresh entry (the label keeps its storage).
    void reset() {
        if (root) root.destroy();
        // Cleared after destroy so that ~Entry does not destroy the same coroutine a second time.
        root = {};
        resumePoint = {};
        owner = nullptr;
        ownerLife.reset();
        wait = {};
        label.clear();
        finished = false;
        suspendFrame = 0;
    }
    bool ownerAlive() const { return ownerLife.alive(); }
};

struct TaskScheduler::Call {
    const void* owner = nullptr;
    LifeRef ownerLife;
    std::string method;
    std::function<void()> call;
    double dueAt = 0;
    uint64_t madeInFrame = 0;
    bool done = false;
};

namespace {
thread_local TaskScheduler::Entry* runningEntry = nullptr;
thread_local uint64_t runningFrame = 0;
thread_local double runningNow = 0;
} // namespace

bool detail::suspendCurrentTask(std::coroutine_handle<> h, TaskWait wait) {
    TaskScheduler::Entry* e = runningEntry;
    if (!e) {
        reportError("a task waited outside the task scheduler; it goes on at once");
        return false;
    }
    e->resumePoint = h;
    // The wait arrives as a duration and becomes a point in time: 2 seconds asked for at time 10
    // gives wakeAt 12.
    if (wait.kind == TaskWait::Kind::Seconds) wait.wakeAt += runningNow;
    e->wait = std::move(wait);
    e->suspendFrame = runningFrame;
    return true;
}

TaskScheduler::TaskScheduler() = default;

TaskScheduler::~TaskScheduler() { clear(); }

void TaskScheduler::setClock(double now, uint64_t frame) {
    now_ = now;
    frame_ = frame;
}

TaskScheduler::TaskId TaskScheduler::start(const void* owner, LifeRef ownerLife, Task task, const std::string& label) {
    return start(owner, std::move(ownerLife), std::move(task), std::string_view(label), std::string_view());
}

TaskScheduler::TaskId TaskScheduler::start(const void* owner, LifeRef ownerLife, Task task, std::string_view objectName,
                                           std::string_view typeName) {
    if (!task.valid()) return 0;
    std::unique_ptr<Entry> e;
    if (!spare_.empty()) {
        e = std::move(spare_.back());
        spare_.pop_back();
    } else {
        e = std::make_unique<Entry>();
    }
    // A reused entry gets a new id as well, so an id held from its earlier task no longer matches
    // anything. Ids start at 1, which leaves 0 to mean no task.
    e->id = nextId_++;
    e->owner = owner;
    e->ownerLife = std::move(ownerLife);
    e->root = task.release();
    e->resumePoint = e->root;
    e->label.assign(objectName);
    if (!typeName.empty()) {
        if (!objectName.empty()) e->label += '.';
        e->label += typeName;
    }
    // Entries live on the heap, so this reference holds even if the task starts others and tasks_
    // reallocates.
    Entry& ref = *e;
    tasks_.push_back(std::move(e));
    resume(ref);
    return ref.finished ? 0 : ref.id;
}

void TaskScheduler::resume(Entry& e) {
    ++busy_;
    // Saved and put back because a running task may start another, which nests resume(); the outer
    // task must still find its own entry at its next wait.
    Entry* savedEntry = runningEntry;
    uint64_t savedFrame = runningFrame;
    double savedNow = runningNow;
    runningEntry = &e;
    runningFrame = frame_;
    runningNow = now_;
    auto point = e.resumePoint;
    // Emptied first, so that afterwards a set resumePoint proves the task stopped through
    // suspendCurrentTask.
    e.resumePoint = {};
    point.resume();
    runningEntry = savedEntry;
    runningFrame = savedFrame;
    runningNow = savedNow;
    --busy_;

    if (e.root.done()) {
        e.finished = true;
        if (auto err = e.root.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& ex) {
                reportError("task " + e.label + " ended with an error: " + ex.what());
            } catch (...) {
                reportError("task " + e.label + " ended with an unknown error");
            }
        }
    } else if (!e.resumePoint) {
        // Suspended on something that is not one of ours: it can never be resumed.
        reportError("task " + e.label + " suspended on an unknown awaitable and was stopped");
        e.finished = true;
    }
}

void TaskScheduler::stop(TaskId id) {
    for (auto& e : tasks_)
        if (e->id == id) e->finished = true;
    // While something runs, the entry is only marked: a task that stops itself would otherwise
    // have its frame destroyed under it. The outermost tick() then compacts.
    if (busy_ == 0) compact();
}

// Drops the owner's pending delayed calls along with its tasks.
void TaskScheduler::stopAll(const void* owner) {
    for (auto& e : tasks_)
        if (e->owner == owner) e->finished = true;
    for (auto& c : calls_)
        if (c->owner == owner) c->done = true;
    if (busy_ == 0) compact();
}

bool TaskScheduler::running(TaskId id) const {
    for (const auto& e : tasks_)
        if (e->id == id) return !e->finished && e->ownerAlive();
    return false;
}

int TaskScheduler::taskCount(const void* owner) const {
    int n = 0;
    for (const auto& e : tasks_)
        if (!e->finished && e->ownerAlive() && (!owner || e->owner == owner)) ++n;
    return n;
}

void TaskScheduler::invoke(const void* owner, LifeRef ownerLife, std::string method, float delay,
                           std::function<void()> call) {
    auto c = std::make_unique<Call>();
    c->owner = owner;
    c->ownerLife = std::move(ownerLife);
    c->method = std::move(method);
    c->call = std::move(call);
    c->dueAt = now_ + delay;
    c->madeInFrame = frame_;
    calls_.push_back(std::move(c));
}

void TaskScheduler::cancelInvoke(const void* owner, std::string_view method) {
    for (auto& c : calls_)
        if (c->owner == owner && (method.empty() || c->method == method)) c->done = true;
}

bool TaskScheduler::isInvoking(const void* owner, std::string_view method) const {
    for (const auto& c : calls_)
        if (!c->done && c->owner == owner && (method.empty() || c->method == method)) return true;
    return false;
}

void TaskScheduler::tick() {
    ++busy_;
    // Tasks and calls made during this tick wait for a later frame.
    size_t taskCountNow = tasks_.size();
    // Goes by index because a resumed task may append to tasks_; indexes stay right since nothing
    // is erased while busy_ is above 0.
    for (size_t i = 0; i < taskCountNow; ++i) {
        Entry& e = *tasks_[i];
        if (e.finished) continue;
        if (!e.ownerAlive()) {
            e.finished = true;
            continue;
        }
        // A task that waited in this frame is not looked at again until the frame number grows,
        // even if its wait is already over.
        if (e.suspendFrame >= frame_) continue;
        bool due = false;
        switch (e.wait.kind) {
            case TaskWait::Kind::NextFrame: due = true; break;
            case TaskWait::Kind::Seconds: due = now_ + kTimeSlack >= e.wait.wakeAt; break;
            // An empty condition counts as met, so such a task goes on at the next frame.
            case TaskWait::Kind::Until: due = !e.wait.until || e.wait.until(); break;
        }
        if (due) resume(e);
    }
    size_t callCountNow = calls_.size();
    for (size_t i = 0; i < callCountNow; ++i) {
        Call* c = calls_[i].get();
        if (c->done) continue;
        if (!c->ownerLife.alive()) {
            c->done = true;
            continue;
        }
        // A delay of 0 therefore still waits for the next frame.
        if (c->madeInFrame >= frame_ || now_ + kTimeSlack < c->dueAt) continue;
        // Marked before running, so the call sees isInvoking() as false for itself and a nested
        // tick() cannot run it twice.
        c->done = true;
        // The call may make new calls (and so move calls_): run a copy.
        std::function<void()> call = c->call;
        if (call) call();
    }
    --busy_;
    if (busy_ == 0) compact();
}

double TaskScheduler::secondsToNextWake(double pollEvery) const {
    double soonest = 1e30;
    for (const auto& e : tasks_) {
        if (e->finished || !e->ownerAlive()) continue;
        switch (e->wait.kind) {
            case TaskWait::Kind::NextFrame: return 0;
            case TaskWait::Kind::Seconds: soonest = std::min(soonest, e->wait.wakeAt - now_); break;
            case TaskWait::Kind::Until: soonest = std::min(soonest, pollEvery); break;
        }
    }
    for (const auto& c : calls_)
        if (!c->done && c->ownerLife.alive()) soonest = std::min(soonest, c->dueAt - now_);
    // An overdue wait gives a negative difference, reported as 0.
    return std::max(soonest, 0.0);
}

// Must run only with busy_ at 0, as it destroys coroutines and moves entries. Order is kept: with
// A, B, C and B finished, C moves to slot 1 and tasks_ shrinks to 2.
void TaskScheduler::compact() {
    // Ended entries are kept (emptied) for the next tasks.
    size_t kept = 0;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        std::unique_ptr<Entry>& e = tasks_[i];
        if (e->finished || !e->ownerAlive()) {
            // Once the spare list is full, an ended entry stays in its slot and is freed when a
            // later one is moved over it or by the resize.
            if (spare_.size() < kSpareEntries) {
                e->reset();
                spare_.push_back(std::move(e));
            }
            continue;
        }
        if (kept != i) tasks_[kept] = std::move(e);
        ++kept;
    }
    tasks_.resize(kept);
    // A call whose owner died goes only after tick() or a cancel has marked it done.
    std::erase_if(calls_, [](const std::unique_ptr<Call>& c) { return c->done; });
}

// Does not look at busy_, so it must not be called from inside a task or a delayed call.
void TaskScheduler::clear() {
    tasks_.clear();
    spare_.clear();
    calls_.clear();
}

} // namespace engine
