/*
 * Checks that an archive packed by ZipArchive unpacks to the same bytes, and that unfit entry
 * names, too much content and plain text posing as an archive are refused. The tests work in a
 * scratch directory that the fixture makes beforehand and deletes afterwards. Archives with unfit
 * names come from libzip directly and go to Extract, whose error text is matched by a fragment.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/bundle/ZipArchive.h"

namespace cueplay::bundle {
namespace {

namespace fs = std::filesystem;

class ZipArchiveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Tests within one process
        // share the path, so TearDown has to empty it.
        _dir = fs::temp_directory_path() / ("cueplay-zip-" + std::to_string(::getpid()));
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // An archive written with libzip itself, so it may hold names ZipArchive would never write.
    fs::path Raw(const std::string& entryName) {
        fs::path file = _dir / "raw.zip";
        int code = 0;
        zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        // libzip reads the buffer only in zip_close, so the bytes must outlive the source call.
        // The final 0 there tells it not to free them.
        static const char bytes[] = "payload";
        zip_file_add(za, entryName.c_str(), zip_source_buffer(za, bytes, 7, 0), 0);
        zip_close(za);
        return file;
    }
    fs::path _dir;
};

TEST_F(ZipArchiveTest, WritesEntriesFromMemoryAndFilesAndUnpacksThem) {
    std::ofstream(_dir / "font.ttf", std::ios::binary) << std::string(5000, '\x01');
    std::string error;
    ASSERT_TRUE(ZipArchive::Write(
        _dir / "p.zip", {{"imsmanifest.xml", {}, "<manifest/>"}, {"fonts/a.ttf", _dir / "font.ttf", {}}},
        error))
        << error;
    EXPECT_FALSE(fs::exists(_dir / "p.zip.part"));
    ASSERT_TRUE(ZipArchive::Extract(_dir / "p.zip", _dir / "out", error)) << error;
    EXPECT_EQ(Read(_dir / "out" / "imsmanifest.xml"), "<manifest/>");
    EXPECT_EQ(Read(_dir / "out" / "fonts" / "a.ttf"), std::string(5000, '\x01'));
}

TEST_F(ZipArchiveTest, EntryNamesStayInsideTheTree) {
    // A whole segment of dots is refused, while "a..b" below passes because its dots are part of a
    // longer name.
    for (const char* bad : {"../evil", "/etc/passwd", "a/../../b", "a//b", "./a", "a\\b", ""})
        EXPECT_FALSE(ZipArchive::IsSafeEntryName(bad)) << bad;
    for (const char* good : {"index.html", "fonts/a.ttf", "folder/", "a..b"})
        EXPECT_TRUE(ZipArchive::IsSafeEntryName(good)) << good;
}

TEST_F(ZipArchiveTest, RefusesToUnpackAnEntryThatClimbsOutBeforeWritingAnything) {
    std::string error;
    EXPECT_FALSE(ZipArchive::Extract(Raw("../escaped.txt"), _dir / "out", error));
    EXPECT_NE(error.find("outside"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(_dir / "escaped.txt"));
    // Not even the target directory exists, so the name was checked before anything was created.
    EXPECT_FALSE(fs::exists(_dir / "out"));
    // The entry holds 7 bytes and the limit is 3.
    EXPECT_FALSE(ZipArchive::Extract(Raw("big.bin"), _dir / "out2", error, 3));
    EXPECT_NE(error.find("more than"), std::string::npos) << error;
    std::ofstream(_dir / "not.zip") << "plain text";
    EXPECT_FALSE(ZipArchive::Extract(_dir / "not.zip", _dir / "out3", error));
}

}  // namespace
}  // namespace cueplay::bundle
