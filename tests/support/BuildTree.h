#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace cueplay::testing {

// The build folder whose outputs (the executable, generated clips and fixtures) a test uses: the
// one CUEPLAY_BUILD_DIR names (as CTest sets it), else the one this test was built in.
inline std::filesystem::path BuildDir() {
    if (const char* dir = std::getenv("CUEPLAY_BUILD_DIR"); dir && *dir)
        return dir;
    return CUEPLAY_TEST_BUILD_DIR;
}

// Where BuildDir() came from, for a message about something missing there.
inline std::string BuildDirOrigin() {
    const char* dir = std::getenv("CUEPLAY_BUILD_DIR");
    return dir && *dir ? "named by CUEPLAY_BUILD_DIR" : "the folder this test was built in";
}

// The built `cueplay` executable.
inline std::string CueplayExecutable() {
    return (BuildDir() / "cueplay").string();
}

}  // namespace cueplay::testing
