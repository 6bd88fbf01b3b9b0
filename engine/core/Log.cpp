#include "engine/core/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    // A count rather than a flag: with two quiet captures alive, ending one leaves 1 and stderr
    // stays silent.
    int quietCaptures = 0;
    bool verbose = false;
    // Lines may come from a start-up thread (App::preload) while the main thread logs too.
    std::recursive_mutex mutex;
};

LogState& state() {
    static LogState s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "log";
}

} // namespace

void Log::info(std::string_view message) { write(LogLevel::Info, message); }
void Log::warning(std::string_view message) { write(LogLevel::Warning, message); }
void Log::error(std::string_view message) { write(LogLevel::Error, message); }

void Log::write(LogLevel level, std::string_view message) {
    LogState& s = state();
    // Held across the sink calls and print, which locks again, hence the recursive mutex.
    std::lock_guard lock(s.mutex);
    // Copy: a sink may remove itself while being called.
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks) sink(level, message);
    print(level, message);
}

void Log::print(LogLevel level, std::string_view message) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.quietCaptures > 0) return;
    if (level == LogLevel::Info && !s.verbose) return;
    // A string_view need not end in a null, so its length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", prefix(level), static_cast<int>(message.size()), message.data());
}

void Log::setVerbose(bool verbose) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.verbose = verbose;
}

bool Log::verbose() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.verbose;
}

int Log::addSink(Sink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Ids are not reused, so removing a stale one erases nothing.
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

LogCapture::LogCapture(bool quiet) : quiet_(quiet) {
    sink_ = Log::addSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (quiet_) ++s.quietCaptures;
}

LogCapture::~LogCapture() {
    // The sink writes to lines_ through this, so it must be gone before the members are destroyed.
    Log::removeSink(sink_);
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (quiet_) --s.quietCaptures;
}

int LogCapture::count(LogLevel level, std::string_view contains) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.level == level && l.text.find(contains) != std::string::npos) ++n;
    return n;
}

bool LogCapture::contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

} // namespace engine
