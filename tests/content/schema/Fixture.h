/*
 * Gives lint tests the built fixture lesson to read and a throwaway copy to damage. A LessonCopy
 * holds its own temporary folder; Replace, Write and Remove change files there, and Lint reads the
 * folder as it stands at that moment, so damage has to come first. The folder is deleted together
 * with the object.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/schema/FolderContentSource.h"
#include "content/schema/LessonLinter.h"

#include "tests/support/BuildTree.h"

namespace cueplay::testing {

// The lesson fixture folder the build assembles (XML from tests/content/schema/fixtures/pump plus
// drawn images).
inline std::string LessonFixtureDir() {
    return (cueplay::testing::BuildDir() / "fixtures" / "pump").string();
}

// Opened in binary so that line endings arrive unchanged. A missing file throws instead of passing
// as empty text.
inline std::string ReadFixture(const std::string& name) {
    std::ifstream in(LessonFixtureDir() + "/" + name, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing fixture " + name + " in " + LessonFixtureDir());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A private copy of the fixture lesson that a case may damage.
class LessonCopy {
  public:
    // The process id separates test processes running at the same time, and the counter separates
    // copies within one process. A folder left behind under the same name is cleared first. The
    // copy takes only the files at the top level, as no recursive option is given.
    LessonCopy() {
        _dir = std::filesystem::temp_directory_path() /
               ("cueplay_lint_" + std::to_string(::getpid()) + "_" + std::to_string(_counter++));
        std::filesystem::remove_all(_dir);
        std::filesystem::copy(LessonFixtureDir(), _dir);
    }
    // The error_code form keeps a failed cleanup from throwing out of the destructor.
    ~LessonCopy() {
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    const std::filesystem::path& Dir() const { return _dir; }

    // Changes the first match only, so `from` needs enough context to pick the right place. If it
    // is absent, the assertion records a failure and leaves this method with the file untouched,
    // but the calling test goes on.
    void Replace(const std::string& asset, const std::string& from, const std::string& to) {
        std::string text = Read(asset);
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << " not in " << asset;
        text.replace(at, from.size(), to);
        std::ofstream(_dir / asset, std::ios::binary) << text;
    }
    void Write(const std::string& asset, const std::string& text) {
        std::ofstream(_dir / asset, std::ios::binary) << text;
    }
    void Remove(const std::string& asset) { ASSERT_TRUE(std::filesystem::remove(_dir / asset)) << asset; }

    // The defaults give a typed reading, in which variant blocks are resolved. Pass empty strings
    // to read the lesson untyped.
    std::vector<XMLSchema::LintProblem> Lint(const std::string& type = "Pump",
                                             const std::string& region = "EU") {
        XMLSchema::FolderContentSource source(_dir);
        XMLSchema::LessonLinter linter(source, type, region);
        return linter.Run();
    }

  private:
    std::string Read(const std::string& asset) {
        std::ifstream in(_dir / asset, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static inline int _counter = 0;
    std::filesystem::path _dir;
};

}  // namespace cueplay::testing
