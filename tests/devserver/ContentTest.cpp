/*
 * Checks how the development server hands out static files: whole, in byte ranges, and not at all
 * when a path leads out of the content folder. SetUp builds a small tree in a temporary folder and
 * then starts the server on its "content" part. Expected range bodies are cut from `_bytes`, the
 * same data that was written to the clip, while "secret.txt" lies beside the served folder as the
 * thing that must stay out of reach.
 */
#include <fstream>

#include "tests/devserver/ServerFixture.h"

namespace cueplay::devserver::testing {
namespace {

class Content : public ServerFixture {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(_dir.Path() / "content" / "videos" / "mod");
        _bytes.resize(1000);
        // The alphabet repeats every 26 bytes, so a range that starts a few bytes off gives
        // different text: bytes 10-19 are "klmnopqrst".
        for (size_t i = 0; i < _bytes.size(); ++i)
            _bytes[i] = static_cast<char>('a' + i % 26);
        std::ofstream(_dir.Path() / "content" / "videos" / "mod" / "clip_new.mp4", std::ios::binary)
            << _bytes;
        std::ofstream(_dir.Path() / "content" / "index.html") << "<p>home</p>";
        std::ofstream(_dir.Path() / "secret.txt") << "outside";
        // The link's own path has no ".." in it; only following it shows that it leaves the
        // folder.
        std::filesystem::create_symlink(_dir.Path() / "secret.txt", _dir.Path() / "content" / "escape.txt");
        StartServer(":memory:", SEED, (_dir.Path() / "content").string());
    }

    // The result is empty when no answer came, so callers assert it before use. An empty `range`
    // sends no Range header.
    httplib::Result Fetch(const std::string& path, const std::string& range = "") {
        httplib::Client client("127.0.0.1", _server->Port());
        httplib::Headers headers;
        if (!range.empty())
            headers.emplace("Range", range);
        return client.Get(path.c_str(), headers);
    }

    TempDir _dir;
    std::string _bytes;
};

TEST_F(Content, ServesFilesAndByteRanges) {
    const std::string clip = "/videos/mod/clip_new.mp4";
    struct Case {
        std::string range;
        int status;
        std::string body;
        std::string contentRange;
    };
    // Both ends of a range are inclusive, and the last byte is 999. An end of 5000 is cut to 999,
    // "-5" means the last five bytes (1000 - 5 = 995), and a start of 1000 or more gives 416 with
    // only the total size. A request for several ranges is answered with the whole file and 200.
    for (const Case& c : {
             Case{"", 200, _bytes, ""},
             Case{"bytes=10-19", 206, _bytes.substr(10, 10), "bytes 10-19/1000"},
             Case{"bytes=990-", 206, _bytes.substr(990), "bytes 990-999/1000"},
             Case{"bytes=995-5000", 206, _bytes.substr(995), "bytes 995-999/1000"},
             Case{"bytes=-5", 206, _bytes.substr(995), "bytes 995-999/1000"},
             Case{"bytes=0-0", 206, _bytes.substr(0, 1), "bytes 0-0/1000"},
             Case{"bytes=1000-", 416, "", "bytes */1000"},
             Case{"bytes=2000-3000", 416, "", "bytes */1000"},
             Case{"bytes=0-1,5-6", 200, _bytes, ""},
         }) {
        auto res = Fetch(clip, c.range);
        ASSERT_TRUE(res) << c.range;
        EXPECT_EQ(res->status, c.status) << c.range;
        EXPECT_EQ(res->body, c.body) << c.range;
        EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange) << c.range;
        if (c.status != 416) {
            EXPECT_EQ(res->get_header_value("Content-Type"), "video/mp4") << c.range;
        }
        EXPECT_EQ(res->get_header_value("Accept-Ranges"), "bytes") << c.range;
    }
    auto index = Fetch("/");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->body, "<p>home</p>");
}

TEST_F(Content, NothingOutsideTheFolderIsReachable) {
    // Raw request lines, so no client tidies the path first.
    for (const std::string& path : {std::string("/../secret.txt"), std::string("/videos/../../secret.txt"),
                                    std::string("/videos/%2e%2e/%2e%2e/secret.txt"),
                                    std::string("/%2E%2E%2Fsecret.txt"), std::string("/escape.txt")}) {
        httplib::Client client("127.0.0.1", _server->Port());
        auto res = client.Get(path.c_str());
        ASSERT_TRUE(res) << path;
        // A path that leaves the folder gets 403 even though its target exists, while a name
        // missing inside the folder gets 404 below.
        EXPECT_EQ(res->status, 403) << path;
        EXPECT_EQ(res->body.find("outside"), std::string::npos) << path;
    }
    auto missing = Fetch("/videos/mod/none.mp4");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

}  // namespace
}  // namespace cueplay::devserver::testing
