#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tests/support/BuildTree.h"

namespace cueplay::testing {

// The lesson fixture folder the build assembles (XML from tests/content/schema/fixtures/pump plus
// drawn images).
inline std::string LessonFixtureDir() {
    return (cueplay::testing::BuildDir() / "fixtures" / "pump").string();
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
