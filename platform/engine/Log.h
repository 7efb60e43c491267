#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cueplay::engine {

enum class LogLevel { Info, Warning, Error };

const char* ToString(LogLevel level);

struct LogEntry {
    LogLevel Level;
    std::string Text;
};

// The process-wide log. Sinks are called synchronously on the calling thread, in the order they were
// added. The default sink writes to stderr; tests add a capture sink and usually silence stderr.
class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // The stderr sink prints messages at or above this level; Info shows everything.
    static void SetConsoleLevel(LogLevel level);
    static void SetConsoleEnabled(bool enabled);

    // Whether a level carries a stack trace. We have no stack traces to print, but the switch is
    // part of the application's start-up contract and is kept so it can be asserted.
    static void SetStackTraceEnabled(LogLevel level, bool enabled);
    static bool IsStackTraceEnabled(LogLevel level);
};

// Records every entry written while it is alive; the test-facing sink.
class LogCapture {
  public:
    explicit LogCapture(bool silenceConsole = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return _entries; }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { _entries.clear(); }

  private:
    std::vector<LogEntry> _entries;
    int _sinkId;
    bool _restoreConsole;
};

}  // namespace cueplay::engine
