#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace cueplay::testing {

// The lesson fixture folder the build assembles (XML from tests/content/schema/fixtures/pump plus
// drawn images).
inline std::string LessonFixtureDir() {
    const char* build = std::getenv("CUEPLAY_BUILD_DIR");
    return std::string(build ? build : ".") + "/fixtures/pump";
}

inline std::string ReadFixture(const std::string& name) {
    std::ifstream in(LessonFixtureDir() + "/" + name, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing fixture " + name + " in " + LessonFixtureDir());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace cueplay::testing
