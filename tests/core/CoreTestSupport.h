#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/TestWorld.h"

#include "platform/storage/DataFolders.h"

namespace cueplay::testing {

// A temporary folder that serves as the read-only and the writable data folder for one test.
class TempDataFolders {
  public:
    TempDataFolders() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cueplay-core-XXXXXX").string();
        _path = ::mkdtemp(pattern.data());
        storage::DataFolders::SetReadOnlyFolder(_path / "data");
        storage::DataFolders::SetWritableFolder(_path / "state");
        std::filesystem::create_directories(_path / "data");
        std::filesystem::create_directories(_path / "state");
    }
    ~TempDataFolders() {
        storage::DataFolders::SetReadOnlyFolder({});
        storage::DataFolders::SetWritableFolder({});
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    std::filesystem::path ReadOnly() const { return _path / "data"; }
    std::filesystem::path Writable() const { return _path / "state"; }

    static void Write(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::filesystem::path _path;
};

// Steps frames until `done` holds, giving a loopback server real time to answer; false after
// `seconds` of wall-clock time.
template <class Pred>
bool StepUntilAnswered(TestWorld& tw, Pred done, double seconds = 10.0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        tw.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace cueplay::testing
