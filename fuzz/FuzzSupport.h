#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/engine/Log.h"

// Shared by the fuzz targets. Each target defines LLVMFuzzerTestOneInput; libFuzzer drives it in
// the fuzzing build and FuzzReplay.cpp replays the committed corpus through it in every other build.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace cueplay::fuzzing {

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A fuzzer runs millions of inputs, most of them malformed: printing each logged error would be
// most of its time. Called at the top of every input; the work is done once.
inline void QuietLogs() {
    static const bool quiet = [] {
        engine::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
}

// The first line (without its line feed) and what follows it.
inline std::string_view TakeLine(std::string_view& text) {
    size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
    return line;
}

// A property the parser promises, checked on every input: a broken one is a finding like a crash.
inline void Require(bool holds) {
    if (!holds)
        std::abort();
}

}  // namespace cueplay::fuzzing
