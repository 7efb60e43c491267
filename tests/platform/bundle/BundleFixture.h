/*
 * Gives the bundle tests a real packed module to work on, along with helpers that write files,
 * pictures and hand-made archives. For each test the fixture builds a small source folder, runs
 * the pack command on it and leaves the resulting bundle next to it, all under one temporary root
 * that is deleted afterwards. Tests may therefore change both the folder and the bundle freely.
 */
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/RunCueplay.h"

namespace cueplay::bundle::testing {

namespace fs = std::filesystem;

using cueplay::testing::CommandResult;
using cueplay::testing::Quote;
using cueplay::testing::RunCueplay;

// Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty string,
// not as an error.
inline std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// bytes are written out on return.
inline void Spit(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A zip archive of the given entries, for bundles that `cueplay pack` would never write.
inline void WriteZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_TRUE(za);
    for (const auto& [name, data] : entries) {
        // libzip does not copy this buffer and reads it only in zip_close, so the entries must
        // stay alive until then; the 0 leaves ownership with the caller.
        zip_source_t* src = zip_source_buffer(za, data.data(), data.size(), 0);
        ASSERT_GE(zip_file_add(za, name.c_str(), src, 0), 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

// A 3 x 2 picture whose every pixel differs, so row order and channel order both show:
// top row red, green, blue; bottom row white, half-transparent black, transparent yellow.
inline const Uint8 PIXELS[2][3][4] = {
    {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
    {{255, 255, 255, 255}, {0, 0, 0, 128}, {255, 255, 0, 0}},
};

inline void WritePng(const fs::path& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    // Copies row by row because a surface's pitch may be wider than the 12 bytes of three RGBA
    // pixels.
    for (int y = 0; y < 2; ++y)
        std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch, PIXELS[y], 12);
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// One flat colour, so that JPEG loss moves the values only slightly and a test can compare them
// within a small tolerance.
inline void WriteJpeg(const fs::path& path, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    ASSERT_EQ(IMG_SaveJPG(s, path.c_str(), 95), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// A temporary folder with a module's files, packed by `cueplay pack`.
class PackedBundle : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen suffix over the XXXXXX in place, so it needs a mutable string.
        std::string tmpl = (fs::temp_directory_path() / "cueplay-bundle-XXXXXX").string();
        root = ::mkdtemp(tmpl.data());
        source = root / "pump";
        fs::create_directories(source);
        Spit(source / "AllSteps_Nodes.xml", lesson);
        WritePng(source / "map.png");
        WriteJpeg(source / "photo.jpg", 200, 40, 90);
        // Carries a PNG signature but no chunks: it packs as an asset like the others and fails
        // only when decoded.
        Spit(source / "broken.png", "\x89PNG\r\n\x1a\n but nothing after");
        bundleFile = root / "pump.assetbundle";
        CommandResult packed =
            RunCueplay("pack " + Quote(source.string()) + " -o " + Quote(bundleFile.string()));
        // A fatal failure here keeps the test body from running without a bundle.
        ASSERT_EQ(packed.status, 0) << packed.output;
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root, source, bundleFile;
    const std::string lesson =
        "<LessonSection>\n  <Nodes>\n    <Node type=\"Video\">intro</Node>\n  </Nodes>\n</LessonSection>\n";
};

}  // namespace cueplay::bundle::testing
