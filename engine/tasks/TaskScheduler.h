#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tasks/LifeToken.h"
#include "engine/tasks/Task.h"

namespace engine {

/// Runs the tasks and delayed calls of one engine. Each belongs to an owner, known by its
/// address and its liveness flag, and dies with it; hiding the owner does not stop them.
class TaskScheduler {
public:
    using TaskId = engine::TaskId;
    /// Where the scheduler reports a task that failed (the engine hands in its log).
    using ErrorReporter = void (*)(const std::string& message);

    /// Sets the reporter of every scheduler on this program (stderr until one is set).
    static void setErrorReporter(ErrorReporter reporter);

    TaskScheduler();
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    /// Takes the task and runs it at once up to its first wait. Returns 0 when it finished
    /// (or failed) within that first step.
    TaskId start(const void* owner, LifeRef ownerLife, Task task, const std::string& label = {});
    /// As start(), labelled "objectName.typeName" (or typeName alone without an object name).
    TaskId start(const void* owner, LifeRef ownerLife, Task task, std::string_view objectName,
                 std::string_view typeName);
    /// Stops a task (destroying its coroutine); safe on finished or unknown ids.
    void stop(TaskId id);
    /// Stops every task of the owner.
    void stopAll(const void* owner);
    bool running(TaskId id) const;
    /// Number of live tasks of the owner (all owners when null).
    int taskCount(const void* owner = nullptr) const;

    /// Runs `call` once, after `delay` seconds, unless the owner is gone by then. `method`
    /// names the call for cancelInvoke and isInvoking.
    void invoke(const void* owner, LifeRef ownerLife, std::string method, float delay, std::function<void()> call);
    /// Cancels the owner's pending delayed calls of `method` (all of them when empty).
    void cancelInvoke(const void* owner, std::string_view method = {});
    bool isInvoking(const void* owner, std::string_view method = {}) const;

    /// Sets the game time and frame number that waits are measured against.
    void setClock(double now, uint64_t frame);
    /// Resumes the due tasks and runs the due delayed calls, in the order they were made.
    void tick();
    /// When the next task or delayed call wants to run, in seconds of game time from now: 0
    /// when one waits for the next frame, `pollEvery` when one waits on a condition (it is
    /// asked every frame), a very large number when nothing waits. A still screen's loop
    /// sleeps this long.
    double secondsToNextWake(double pollEvery) const;
    /// Drops everything at once (engine shutdown).
    void clear();

    struct Entry;

private:
    struct Call;
    void resume(Entry& e);
    void compact();

    std::vector<std::unique_ptr<Entry>> tasks_;
    /// Emptied entries of ended tasks, reused by start().
    std::vector<std::unique_ptr<Entry>> spare_;
    static constexpr size_t kSpareEntries = 256;
    std::vector<std::unique_ptr<Call>> calls_;
    TaskId nextId_ = 1;
    uint64_t frame_ = 0;
    double now_ = 0;
    int busy_ = 0; ///< nesting depth of tick/resume; nothing is erased while above 0
};

} // namespace engine
