/*
 * Sends each message to stderr, when the console switch and threshold allow it, and then to the
 * registered callbacks. The settings and the callback list sit in one process-wide state behind
 * one mutex, which a write holds only while it copies what it needs. The capture type builds on
 * this: its constructor registers a callback that appends to its own list and can mute the
 * console, and its destructor reverts what was changed.
 */
#include "platform/engine/Log.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>
#include <utility>

namespace cueplay::engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    // Ids count up from 1 and are not reused after a removal, so an old id does not match a newer
    // sink.
    int nextId = 1;
    bool consoleEnabled = true;
    LogLevel consoleLevel = LogLevel::Info;
    // Indexed by the numeric LogLevel value (Info 0, Warning 1, Error 2), so a fourth level needs
    // a larger array.
    std::array<bool, 3> stackTraces{true, true, true};
};

// Built on first use, so code that logs during static initialisation still finds a constructed
// state.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& state = State();
    std::vector<Sink> sinks;
    bool console = false;
    {
        std::lock_guard lock(state.mutex);
        sinks.reserve(state.sinks.size());
        for (auto& [id, sink] : state.sinks)
            sinks.push_back(sink);
        // Relies on the enumerators being in order of severity: with a Warning threshold (1), Info
        // (0) is dropped and Error (2) prints.
        console = state.consoleEnabled && level >= state.consoleLevel;
    }
    if (console) {
        // A string_view need not end in a null byte, so its length is passed as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
    }
    // Sinks run outside the lock so that one may log or remove itself.
    for (auto& sink : sinks)
        sink(level, text);
}

int Log::AddSink(Sink sink) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    int id = state.nextId++;
    state.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetConsoleLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().consoleLevel = level;
}

void Log::SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().consoleEnabled = enabled;
}

void Log::SetStackTraceEnabled(LogLevel level, bool enabled) {
    std::lock_guard lock(State().mutex);
    State().stackTraces[static_cast<size_t>(level)] = enabled;
}

bool Log::IsStackTraceEnabled(LogLevel level) {
    std::lock_guard lock(State().mutex);
    return State().stackTraces[static_cast<size_t>(level)];
}

LogCapture::LogCapture(bool silenceConsole) : _restoreConsole(false) {
    _sinkId = Log::AddSink([this](LogLevel level, std::string_view text) {
        _entries.push_back({level, std::string(text)});
    });
    if (silenceConsole) {
        // Changes the flag directly because SetConsoleEnabled would lock this same non-recursive
        // mutex again. With nested captures the inner one finds the console already off, stores
        // false and leaves it off; the outer one turns it back on.
        std::lock_guard lock(State().mutex);
        _restoreConsole = State().consoleEnabled;
        State().consoleEnabled = false;
    }
}

LogCapture::~LogCapture() {
    Log::RemoveSink(_sinkId);
    if (_restoreConsole)
        Log::SetConsoleEnabled(true);
}

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const LogEntry& e) { return e.Text.find(text) != std::string::npos; });
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(_entries.begin(), _entries.end(), [&](const LogEntry& e) {
        return e.Level == level && e.Text.find(text) != std::string::npos;
    });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(_entries.begin(), _entries.end(), [&](const LogEntry& e) { return e.Level == level; }));
}

}  // namespace cueplay::engine
