/*
 * Exercises opening, reading, decoding and closing asset bundles, using the archive that the
 * fixture has packed. Open returns null and logs a reason when a file is unusable; an open bundle
 * hands out text, textures and sprites by exact file name, and remembers the textures it has
 * loaded. Open bundles are also counted process-wide, which CloseAll and ClearCache depend on, so
 * the tests check that count or the effect of closing. Damaged input is made by altering the
 * packed bytes or by writing small archives by hand.
 */
#include <cstring>

#include "platform/bundle/Bundle.h"
#include "platform/bundle/TexturePixels.h"
#include "platform/storage/DataFolders.h"
#include "tests/platform/bundle/BundleFixture.h"
#include "tests/support/TestWorld.h"

namespace cueplay::bundle {
namespace {

namespace fs = std::filesystem;

using testing::PackedBundle;
using testing::Slurp;
using testing::Spit;

// Pictures decoded on the worker thread: the same pixels as a load on the main thread, each decode
// its caller's own, a broken one a reason with the bundle's name, however many are in flight.
TEST_F(PackedBundle, DecodesPicturesOffTheMainThread) {
    cueplay::testing::TestWorld tw;
    std::unique_ptr<Bundle> b = Bundle::Open(bundleFile);
    ASSERT_TRUE(b);
    std::vector<std::shared_ptr<PendingImage>> maps;
    // Odd indexes ask for the 3-pixel-wide map and even ones for the 16-pixel-wide photo, so a
    // result handed to the wrong request shows up as a wrong width.
    for (int i = 0; i < 24; ++i)
        maps.push_back(b->DecodeTextureAsync(i % 2 ? "map.png" : "photo.jpg"));
    std::shared_ptr<PendingImage> broken = b->DecodeTextureAsync("broken.png");
    // A name the bundle does not hold gives no pending image at all, whereas a broken picture
    // gives one that finishes with an error.
    EXPECT_EQ(b->DecodeTextureAsync("absent.png"), nullptr);
    for (int i = 0; i < 24; ++i) {
        ASSERT_TRUE(maps[i]);
        std::shared_ptr<render::Texture> texture = maps[i]->Wait();
        ASSERT_TRUE(texture) << i;
        EXPECT_TRUE(maps[i]->IsDone());
        EXPECT_EQ(texture->Width(), i % 2 ? 3 : 16);
        if (i % 2) {
            // PNG is lossless, so all 24 bytes (3 x 2 pixels of 4 channels) must match exactly.
            EXPECT_EQ(std::memcmp(texture->Data(), testing::PIXELS, 3 * 2 * 4), 0);
        }
    }
    // Both indexes are odd, so these are two decodes of the same map.png that must give separate
    // textures.
    EXPECT_NE(maps[1]->Wait(), maps[3]->Wait()) << "not kept by the bundle";
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->Wait(), nullptr);
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the prefix; the decoder's own reason follows it.
    EXPECT_EQ(broken->Error().rfind("Cannot decode image 'broken.png' of bundle pump: ", 0), 0u)
        << broken->Error();
    std::shared_ptr<render::Texture> loaded = b->LoadTexture("map.png");
    EXPECT_EQ(b->DecodeTextureAsync("map.png")->Wait(), loaded)
        << "a picture already loaded is not decoded again";
}

TEST_F(PackedBundle, OpensAndServesTextTexturesAndSprites) {
    cueplay::testing::TestWorld tw;
    std::unique_ptr<Bundle> b = Bundle::Open(bundleFile);
    ASSERT_TRUE(b) << tw.DumpTree();
    EXPECT_EQ(b->Name(), "pump");
    // The names come sorted and without the manifest, which is stored in the archive but is not an
    // asset.
    EXPECT_EQ(b->AssetNames(),
              (std::vector<std::string>{"AllSteps_Nodes.xml", "broken.png", "map.png", "photo.jpg"}));
    EXPECT_TRUE(b->Contains("map.png"));
    EXPECT_FALSE(b->Contains("bundle.json"));
    EXPECT_FALSE(b->Contains("Map.png")) << "names compare exactly";
    EXPECT_FALSE(b->Contains(""));

    EXPECT_EQ(b->LoadText("AllSteps_Nodes.xml"), lesson);
    EXPECT_EQ(b->LoadText("absent.xml"), std::nullopt);

    std::shared_ptr<render::Texture> map = b->LoadTexture("map.png");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->Width(), 3);
    EXPECT_EQ(map->Height(), 2);
    EXPECT_EQ(map->Name(), "map.png");
    // Texture data starts at the top row: the blue pixel at x 2, y 0 begins at byte (0 * 3 + 2) *
    // 4 = 8.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(map->Data()[(y * 3 + x) * 4 + c], testing::PIXELS[y][x][c]) << x << "," << y;
    EXPECT_EQ(b->LoadTexture("map.png"), map) << "a second load returns the same texture";

    // This view of the pixels has its rows the other way up: row y of the picture starts at index
    // (1 - y) * 3, so blue at x 2, y 0 lands at index 5.
    TexturePixels pixels = TexturePixels::Read(*map);
    ASSERT_EQ(pixels.Pixels.size(), 6u);
    EXPECT_EQ(pixels.Width, 3);
    EXPECT_EQ(pixels.Pixels[0], (engine::Color{1, 1, 1, 1})) << "bottom row first";
    EXPECT_EQ(pixels.Pixels[1], engine::Color::Rgba8(0, 0, 0, 128));
    EXPECT_EQ(pixels.Pixels[3], (engine::Color{1, 0, 0, 1})) << "then the row above, left to right";
    EXPECT_EQ(pixels.Pixels[5], (engine::Color{0, 0, 1, 1}));

    std::shared_ptr<render::Sprite> sprite = b->LoadSprite("map.png");
    ASSERT_TRUE(sprite);
    // The sprite shares the texture loaded earlier and covers the whole of it.
    EXPECT_EQ(sprite->texture, map);
    EXPECT_EQ(sprite->name, "map.png");
    EXPECT_EQ(sprite->rect, (engine::Rect{0, 0, 3, 2}));

    std::shared_ptr<render::Texture> photo = b->LoadTexture("photo.jpg");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->Width(), 16);
    // Looks at row 4, column 8, the middle of the 16 x 8 photo, which is byte offset (64 + 8) * 4
    // = 288. The tolerance of 6 allows for JPEG loss; alpha is exact because a JPEG carries none
    // and it is filled in as opaque.
    const uint8_t* p = photo->Data() + (4 * 16 + 8) * 4;
    EXPECT_NEAR(p[0], 200, 6);
    EXPECT_NEAR(p[1], 40, 6);
    EXPECT_NEAR(p[2], 90, 6);
    EXPECT_EQ(p[3], 255);

    EXPECT_EQ(b->LoadTexture("broken.png"), nullptr);
    EXPECT_TRUE(
        tw.Logs().Contains(engine::LogLevel::Error, "Cannot decode image 'broken.png' of bundle pump"));
    EXPECT_EQ(b->LoadTexture("AllSteps_Nodes.xml"), nullptr) << "text is not a picture";
}

TEST_F(PackedBundle, CloseReleasesAssetsAndCloseAllClosesEveryBundle) {
    cueplay::testing::TestWorld tw;
    // A second file lets two bundles be open at once.
    fs::copy_file(bundleFile, root / "copy.assetbundle");
    auto a = Bundle::Open(bundleFile);
    auto b = Bundle::Open(root / "copy.assetbundle");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Bundle::OpenCount(), 2u);
    // The weak pointer does not keep the map alive, so it shows whether the bundle still holds it;
    // the shared pointer to the photo plays the part of an outside user.
    std::weak_ptr<render::Texture> dropped = a->LoadTexture("map.png");
    std::shared_ptr<render::Texture> kept = a->LoadTexture("photo.jpg");
    a->Close();
    EXPECT_TRUE(dropped.expired()) << "the bundle let go of what it loaded";
    EXPECT_EQ(kept->Width(), 16) << "a holder keeps its own reference";
    // The closed bundle object can still be called, and answers as if it held nothing.
    EXPECT_FALSE(a->Contains("map.png"));
    EXPECT_EQ(a->LoadText("AllSteps_Nodes.xml"), std::nullopt);
    EXPECT_EQ(Bundle::OpenCount(), 1u);
    // The test still owns b, so this shows that CloseAll closes a bundle in place without needing
    // its owner to let go.
    Bundle::CloseAll();
    EXPECT_FALSE(b->IsOpen());
    EXPECT_EQ(Bundle::OpenCount(), 0u);
}

// Every way a bundle file can be unusable: no bundle, a logged reason, no crash.
TEST_F(PackedBundle, DamagedOrForeignFilesDoNotOpen) {
    const std::string good = Slurp(bundleFile);
    auto zipWith = testing::WriteZip;
    // One unusable file: make writes it at the given path, and reason is a part of the message
    // that must appear in the error log.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    // The hand-made manifests each differ from a valid one in a single respect, so that the logged
    // reason points at the rule under test.
    const std::vector<Case> cases = {
        {"missing file", [](const fs::path&) {}, "no such file"},
        {"empty file", [](const fs::path& p) { Spit(p, ""); }, "not a readable archive"},
        {"cut in half", [&](const fs::path& p) { Spit(p, good.substr(0, good.size() / 2)); },
         "not a readable archive"},
        {"last bytes missing", [&](const fs::path& p) { Spit(p, good.substr(0, good.size() - 5)); },
         "not a readable archive"},
        {"not a zip", [](const fs::path& p) { Spit(p, "<html>502 Bad Gateway</html>"); },
         "not a readable archive"},
        {"no manifest",
         [&](const fs::path& p) {
             zipWith(p, {{"a.xml", "x"}});
         },
         "has no bundle.json"},
        {"manifest not json",
         [&](const fs::path& p) {
             zipWith(p, {{"bundle.json", "{name"}});
         },
         "is not a bundle manifest"},
        {"unknown format",
         [&](const fs::path& p) {
             zipWith(p, {{"bundle.json", R"({"format":9,"name":"p","assets":[]})"}});
         },
         "format 9 is not supported"},
        {"format written as text",
         [&](const fs::path& p) {
             // The right number in quotes is still refused, and the message shows the value with
             // its quotes.
             zipWith(p, {{"bundle.json", R"({"format":"1","name":"p","assets":[]})"}});
         },
         "format \"1\" is not supported"},
        {"format as a fraction",
         [&](const fs::path& p) {
             // Converted to an integer, 1.9 would become 1, the supported format, so the check has
             // to look at the number before any rounding.
             zipWith(p, {{"bundle.json", R"({"format":1.9,"name":"p","assets":[]})"}});
         },
         "format 1.9 is not supported"},
        {"format too large for an integer",
         [&](const fs::path& p) {
             // JSON reads 1e10 as a floating-point number, which is why the message prints it with
             // a trailing .0; it also exceeds a 32-bit integer.
             zipWith(p, {{"bundle.json", R"({"format":1e10,"name":"p","assets":[]})"}});
         },
         "format 10000000000.0 is not supported"},
        {"no format",
         [&](const fs::path& p) {
             // A missing format is reported as 0.
             zipWith(p, {{"bundle.json", R"({"name":"p","assets":[]})"}});
         },
         "format 0 is not supported"},
        {"name with folders",
         [&](const fs::path& p) {
             zipWith(p, {{"bundle.json", R"({"format":1,"name":"../p","assets":[]})"}});
         },
         "bundle name '../p'"},
        {"asset with folders",
         [&](const fs::path& p) {
             // The listed entry does exist in the archive, so only its folder part can be the
             // cause of the refusal.
             zipWith(p, {{"bundle.json", R"({"format":1,"name":"p","assets":["img/a.png"]})"},
                         {"img/a.png", "x"}});
         },
         "asset name 'img/a.png'"},
        {"asset listed but missing",
         [&](const fs::path& p) {
             zipWith(p, {{"bundle.json", R"({"format":1,"name":"p","assets":["a.xml"]})"}});
         },
         "asset 'a.xml' is listed but missing"},
    };
    for (const Case& c : cases) {
        cueplay::testing::TestWorld tw;
        fs::path file = root / "case.assetbundle";
        // Clears the file of the previous case; the missing-file case writes nothing and relies on
        // this.
        fs::remove(file);
        c.make(file);
        EXPECT_EQ(Bundle::Open(file), nullptr) << c.what;
        EXPECT_TRUE(tw.Logs().Contains(engine::LogLevel::Error, c.reason)) << c.what;
        EXPECT_EQ(Bundle::OpenCount(), 0u) << c.what;
    }
}

TEST_F(PackedBundle, ADamagedAssetLoadsAsNoneWhileTheRestStillServe) {
    cueplay::testing::TestWorld tw;
    // map.png is stored uncompressed: find its bytes in the archive and flip one.
    std::string bytes = Slurp(bundleFile);
    std::string png = Slurp(source / "map.png");
    size_t at = bytes.find(png);
    ASSERT_NE(at, std::string::npos);
    // XOR with a non-zero value is sure to change the byte. No size or offset in the archive
    // moves, so the bundle still opens and the damage shows only when this asset is read.
    bytes[at + png.size() / 2] ^= 0x5A;
    Spit(bundleFile, bytes);
    auto b = Bundle::Open(bundleFile);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->LoadTexture("map.png"), nullptr);
    EXPECT_TRUE(tw.Logs().Contains(engine::LogLevel::Error, "Cannot read asset 'map.png' of bundle pump"));
    EXPECT_EQ(b->LoadText("AllSteps_Nodes.xml"), lesson);
}

TEST_F(PackedBundle, ClearCacheRemovesDownloadedBundlesOnlyWhenNoneIsOpen) {
    cueplay::testing::TestWorld tw;
    // Points the writable folder into the temporary root, so the cache that gets cleared is the
    // test's own.
    storage::DataFolders::SetWritableFolder(root / "state");
    fs::path cache = root / "state" / "moduleBundles";
    fs::create_directories(cache);
    fs::copy_file(bundleFile, cache / "pump.assetbundle");
    // An unfinished download counts as a cached bundle and goes with the rest, while versions.txt
    // has another extension and stays.
    Spit(cache / "valve.assetbundle.part", "partial");
    Spit(cache / "versions.txt", "{\"pump\":3}");

    auto open = Bundle::Open(cache / "pump.assetbundle");
    ASSERT_TRUE(open);
    // With one bundle open the call returns false and deletes nothing, not even the files that are
    // not in use.
    EXPECT_FALSE(Bundle::ClearCache("moduleBundles", ".assetbundle"));
    EXPECT_TRUE(fs::exists(cache / "pump.assetbundle"));
    open->Close();
    EXPECT_TRUE(Bundle::ClearCache("moduleBundles", ".assetbundle"));
    EXPECT_FALSE(fs::exists(cache / "pump.assetbundle"));
    EXPECT_FALSE(fs::exists(cache / "valve.assetbundle.part"));
    EXPECT_TRUE(fs::exists(cache / "versions.txt"));
    EXPECT_FALSE(Bundle::ClearCache("../outside", ".assetbundle"));
    // The folder setting is static and outlives this test, so the override is taken away again.
    storage::DataFolders::SetWritableFolder({});
}

}  // namespace
}  // namespace cueplay::bundle
