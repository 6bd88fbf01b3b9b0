#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// The engine's log: info, warning and error lines to stderr. Safe to call from anywhere on
/// the main thread, and from a start-up thread (lines do not interleave); tests capture
/// lines with LogCapture.
class Log {
public:
    static void info(std::string_view message);
    static void warning(std::string_view message);
    static void error(std::string_view message);
    static void write(LogLevel level, std::string_view message);
    /// Prints a line to stderr as write() does, without passing it to the sinks (a line that
    /// a capture held back and lets through later).
    static void print(LogLevel level, std::string_view message);

    /// Info lines are printed only when verbose; warnings and errors always.
    static void setVerbose(bool verbose);
    static bool verbose();

    using Sink = std::function<void(LogLevel, std::string_view)>;
    /// Installs an extra receiver of every line; returns an id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);
};

/// One captured log line.
struct LogLine {
    LogLevel level;
    std::string text;
};

/// Records every log line while alive (and keeps them off stderr when quiet is set).
class LogCapture {
public:
    explicit LogCapture(bool quiet = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    /// Number of lines of the given level that contain the text.
    int count(LogLevel level, std::string_view contains = {}) const;
    bool contains(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    int sink_ = -1;
    bool quiet_;
};

} // namespace engine
