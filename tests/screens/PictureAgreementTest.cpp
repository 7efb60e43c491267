// What the learner sees is what is judged: a colour-map step whose video is the colour map itself
// plays on libmpv in the activity screen, drawn by SDL's software renderer at several window sizes
// and in each layout. At the paused cue every sampled screen point that a click would be judged at
// must show, in the drawn frame, exactly the colour the activity looks up there; overlays must land
// on the drawn regions; and clicks found from the drawn pixels must be judged as the region drawn.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "activities/PaCColorMap.h"
#include "content/loading/ContentLoader.h"
#include "content/loading/modules/ModuleLoader.h"
#include "core/AppController.h"
#include "core/ConfigFile.h"
#include "platform/engine/Application.h"
#include "platform/media/MediaBackend.h"
#include "platform/render/PixelSearch.h"
#include "platform/render/SdlRenderer.h"
#include "platform/ui/UISystem.h"
#include "playback/shell/ActivityUI.h"
#include "screens/scenes/ActivityScene.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/screens/DrawnFrame.h"
#include "tests/support/BuildTree.h"
#include "tests/support/TestWorld.h"

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace cueplay::screens {
namespace {

namespace fs = std::filesystem;
using render::PixelSearch;

constexpr uint32_t RED = 0xE04040;     // the right answer; its answer overlay is 1
constexpr uint32_t BLUE = 0x4080E0;    // wrong; answer overlay 2 and a hover overlay
constexpr uint32_t GREEN = 0x40C060;   // wrong, across the content area's right edge; answer overlay 3
constexpr uint32_t ORANGE = 0xF0A020;  // wrong, right of the content area
constexpr uint32_t PURPLE = 0x8040C0;  // wrong, at the band's bottom-left
constexpr uint32_t ANSWER_TINT = 0x30E070;
constexpr uint32_t HOVER_TINT = 0xFF00FF;

std::string Hex(uint32_t rgb) {
    char text[9];
    std::snprintf(text, sizeof text, "0x%06X", rgb);
    return text;
}

uint32_t Rgb(const std::string& hex) {
    return static_cast<uint32_t>(std::stoul(hex.substr(2), nullptr, 16));
}

void Spit(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

// The bounding box, in band pixels (origin top-left), of each colour of a colour map.
std::map<uint32_t, engine::Rect> RegionBoxes(const render::Texture& map) {
    std::map<uint32_t, std::array<int, 4>> extent;  // x0, y0, x1, y1
    for (int y = 0; y < map.Height(); ++y) {
        for (int x = 0; x < map.Width(); ++x) {
            const uint8_t* p = map.Data() + (static_cast<size_t>(y) * map.Width() + x) * 4;
            uint32_t rgb = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
            if (rgb == 0)
                continue;
            auto [it, fresh] = extent.try_emplace(rgb, std::array<int, 4>{x, y, x, y});
            auto& e = it->second;
            e = {std::min(e[0], x), std::min(e[1], y), std::max(e[2], x), std::max(e[3], y)};
        }
    }
    std::map<uint32_t, engine::Rect> boxes;
    for (auto& [rgb, e] : extent)
        boxes[rgb] = {static_cast<float>(e[0]), static_cast<float>(e[1]), static_cast<float>(e[2] - e[0] + 1),
                      static_cast<float>(e[3] - e[1] + 1)};
    return boxes;
}

// A transparent band-sized picture with one box filled opaque.
void WriteBoxPicture(const fs::path& path, engine::Rect box, uint32_t rgb) {
    render::Texture picture(854, 480);
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y) {
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x) {
            uint8_t* p = picture.MutableData() + (static_cast<size_t>(y) * 854 + x) * 4;
            p[0] = (rgb >> 16) & 0xff;
            p[1] = (rgb >> 8) & 0xff;
            p[2] = rgb & 0xff;
            p[3] = 255;
        }
    }
    std::string error;
    ASSERT_TRUE(render::SdlRenderer::SavePng(picture, path.string(), error)) << error;
}

struct Layout {
    const char* name;
    bool cropped;
    bool instructions;
    int width;
    int height;
};

std::ostream& operator<<(std::ostream& out, const Layout& l) {
    return out << l.name << " " << l.width << "x" << l.height;
}

class PictureAgreementTest : public ::testing::TestWithParam<Layout> {
  protected:
    void SetUp() override {
        engine::Application::SetPlatform(engine::RuntimePlatform::Linux);
        const Layout& layout = GetParam();
        fs::path root = folders.Writable().parent_path();
        fs::path host = root / "host";
        fs::path lesson = root / "lesson";
        fs::create_directories(host / "assetbundles");
        fs::create_directories(host / "videos" / "regions");
        fs::create_directories(lesson);
        fs::copy_file(media::testing::ClipPath("colormap_regions.mp4"),
                      host / "videos" / "regions" / "regions_new.mp4");
        fs::copy_file(media::testing::ClipPath("colormap_regions.png"), lesson / "map.png");
        std::string error;
        ASSERT_TRUE(render::SdlRenderer::LoadPng((lesson / "map.png").string(), map, error)) << error;
        boxes = RegionBoxes(map);
        ASSERT_EQ(boxes.size(), 5u) << "the build's colour map";
        WriteBoxPicture(lesson / "answer_red.png", boxes[RED], ANSWER_TINT);
        WriteBoxPicture(lesson / "answer_blue.png", boxes[BLUE], ANSWER_TINT);
        WriteBoxPicture(lesson / "answer_green.png", boxes[GREEN], ANSWER_TINT);
        WriteBoxPicture(lesson / "hover_red.png", boxes[RED], HOVER_TINT);
        WriteBoxPicture(lesson / "hover_blue.png", boxes[BLUE], HOVER_TINT);
        WriteBoxPicture(lesson / "hover_green.png", boxes[GREEN], HOVER_TINT);

        auto structure = [](const char* name, uint32_t rgb, int hidden) {
            return std::string("<Structure name=\"") + name + "\"><Color>" + Hex(rgb) +
                   "</Color><HiddenImage>" + std::to_string(hidden) +
                   "</HiddenImage><Explanation type=\"incorrect\">Not the " + name +
                   ".</Explanation></Structure>";
        };
        Spit(lesson / "AllSteps_Nodes.xml",
             "<LessonSection moduleName=\"Regions\"><Nodes><Node type=\"PointAndClick\" "
             "instructions=\"Regions\" name=\"Found.\">steps/regions.xml</Node></Nodes></LessonSection>");
        Spit(lesson / "regions.xml",
             "<PointAndClick><PointAndClickXML>steps/regions_pac.xml</PointAndClickXML><CorrectAnswerList>"
             "<Answer>Red</Answer></CorrectAnswerList></PointAndClick>");
        Spit(lesson / "regions_pac.xml",
             std::string(
                 "<AnotherPointAndClick attempts=\"3\" useHoverImages=\"true\"><Videos><Video cropVideo=\"") +
                 (layout.cropped ? "true" : "false") +
                 "\">videos/regions</Video></Videos><Images><Image></Image><Image>images/answer_red.png</"
                 "Image>"
                 "<Image>images/answer_blue.png</Image><Image>images/answer_green.png</Image></Images>"
                 "<HitImages><Image></Image><Image>images/hover_red.png</Image><Image>images/hover_blue.png"
                 "</Image><Image>images/hover_green.png</Image></HitImages>"
                 "<CuePoints><CuePoint><Name>Stop</Name><Time>0.5</Time></CuePoint></CuePoints>" +
                 (layout.instructions
                      ? "<InstructionList><Instructions>Click the red part.</Instructions></InstructionList>"
                      : "") +
                 "<HitAreas><ColorMap><Map>maps/map.png</Map>" + structure("Red", RED, 1) +
                 structure("Blue", BLUE, 2) + structure("Green", GREEN, 3) + structure("Orange", ORANGE, 0) +
                 structure("Purple", PURPLE, 0) + "</ColorMap></HitAreas></AnotherPointAndClick>");
        std::string pack = Quote(cueplay::testing::CueplayExecutable()) + " pack " + Quote(lesson.string()) +
                           " -o " + Quote((host / "assetbundles" / "regions").string()) +
                           " --name regions > /dev/null 2>&1";
        ASSERT_EQ(std::system(pack.c_str()), 0) << pack;
        Spit(folders.ReadOnly() / "config.txt", "content-host-url: file://" + host.string() + "/\n");

        tw = std::make_unique<cueplay::testing::TestWorld>();
        engine::World& w = tw->World();
        media::MediaBackend::Current().AudioOutput = false;
        renderer = drawn::InMemory(layout.width, layout.height);
        ASSERT_TRUE(renderer);

        engine::Object* services = w.CreateObject("Services");
        w.MarkPersistent(services);
        services->AddComponent<core::ConfigFile>();
        services->AddComponent<loading::ContentLoader>();
        auto* modules = services->AddComponent<loading::ModuleLoader>();
        w.Scenes().Register(ACTIVITY_SCENE, BuildActivityScene);
        bool built = false;
        modules->OnModuleStarted.Subscribe([&built](loading::ModuleLoader&, auto) { built = true; });
        tw->Step();
        modules->PlayModule(loading::ModuleProfile("Regions", "regions", "", ""), nullptr);
        ASSERT_TRUE(cueplay::testing::StepUntilAnswered(*tw, [&] { return built; })) << LogText();
        auto module = core::AppController::Instance().GetModule();
        activity = dynamic_cast<activities::PaCColorMap*>(module->Activities.at(0).get());
        ASSERT_TRUE(activity);
        core::AppController::Instance().SetAppState(core::AppState::Training);
        // Paused at the cue, with the regions live.
        ASSERT_TRUE(media::testing::PumpUntil(
            *tw,
            [&] {
                playback::ActivityUI* shell = playback::ActivityUI::Instance();
                video::StreamVideoController* video = shell ? shell->VideoPlayer() : nullptr;
                return video && video->HasStarted() && !video->IsPlaying() && video->Time() >= 0.45f &&
                       activity->IsInteractable();
            },
            20))
            << LogText();
        media::testing::PumpFor(*tw, 0.3);
        // Keep the pointer off the picture until a step moves it.
        MovePointer({1, static_cast<float>(layout.height) - 1});
    }

    void TearDown() override { tw.reset(); }

    std::string LogText() const {
        std::string text;
        for (const engine::LogEntry& e : tw->Logs().Entries())
            text += e.Text + "\n";
        return text;
    }

    void MovePointer(engine::Vec2 p) {
        tw->Input().PointerMoved(p);
        tw->Step(2);
    }

    void Click(engine::Vec2 p) {
        tw->Input().PointerMoved(p);
        tw->Click(p);
        tw->Step();
    }

    std::shared_ptr<const render::Texture> Capture() { return drawn::Frame(*tw, *renderer); }

    // Points a learner might click: a grid over the whole window, pixel centres.
    std::vector<engine::Vec2> SamplePoints() const {
        std::vector<engine::Vec2> points;
        for (int y = 3; y < GetParam().height; y += 13)
            for (int x = 3; x < GetParam().width; x += 13)
                points.push_back({x + 0.5f, y + 0.5f});
        return points;
    }

    // The colour a click at `p` is judged by, when the map is the same colour all around it (so
    // the comparison with the drawn pixel does not hinge on which side of an edge a pixel fell).
    std::optional<uint32_t> FlatJudgedColour(engine::Vec2 p) const {
        std::optional<std::string> here = activity->ColorJudgedAt(p);
        if (!here)
            return std::nullopt;
        for (engine::Vec2 d : {engine::Vec2{4, 0}, {-4, 0}, {0, 4}, {0, -4}}) {
            std::optional<std::string> near = activity->ColorJudgedAt(p + d);
            if (!near || *near != *here)
                return std::nullopt;
        }
        return Rgb(*here);
    }

    // Every sampled point a click would be judged at shows `expected(judged colour)`; every other
    // point shows neither tint. Returns how often each judged colour was sampled.
    std::map<uint32_t, int> CheckFrame(const render::Texture& frame,
                                       const std::function<uint32_t(uint32_t)>& expected) {
        std::map<uint32_t, int> seen;
        int mismatches = 0;
        for (engine::Vec2 p : SamplePoints()) {
            std::optional<uint32_t> drawn = PixelSearch::RgbAt(frame, p);
            if (!drawn)
                continue;
            if (std::optional<uint32_t> judged = FlatJudgedColour(p)) {
                ++seen[*judged];
                uint32_t want = expected(*judged);
                if (!PixelSearch::Near(*drawn, want, 2) && mismatches++ < 8)
                    ADD_FAILURE() << "at screen (" << p.x << ", " << p.y << ") a click is judged as "
                                  << Hex(*judged) << " and should show " << Hex(want) << ", but "
                                  << Hex(*drawn) << " is drawn";
            } else if (!activity->ColorJudgedAt(p)) {
                // Nothing of the picture counts here, so none of its overlays may show here either.
                if ((PixelSearch::Near(*drawn, ANSWER_TINT, 2) || PixelSearch::Near(*drawn, HOVER_TINT, 2)) &&
                    mismatches++ < 8)
                    ADD_FAILURE() << "an overlay shows at screen (" << p.x << ", " << p.y
                                  << ") where no click is judged";
            }
        }
        EXPECT_EQ(mismatches, 0) << "points that disagree";

        return seen;
    }

    cueplay::testing::TempDataFolders folders;
    render::Texture map;
    std::map<uint32_t, engine::Rect> boxes;
    std::unique_ptr<cueplay::testing::TestWorld> tw;
    render::SdlRenderer* renderer = nullptr;
    activities::PaCColorMap* activity = nullptr;
};

TEST_P(PictureAgreementTest, ThePictureAndTheJudgementAgree) {
    const Layout& layout = GetParam();
    // Where the band lies right of the content area, the layout shows the picture only when it is
    // full screen and no side panel covers it.
    bool showsRightPart = !layout.cropped && !layout.instructions;

    auto frame = Capture();
    ASSERT_TRUE(frame);
    std::map<uint32_t, int> seen = CheckFrame(*frame, [](uint32_t judged) { return judged; });
    for (uint32_t rgb : {RED, BLUE, GREEN, PURPLE, 0u})
        EXPECT_GT(seen[rgb], 0) << Hex(rgb) << " is on the picture in every layout";
    if (showsRightPart) {
        EXPECT_GT(seen[ORANGE], 0);
        EXPECT_TRUE(PixelSearch::LargestRegion(*frame, ORANGE, 2));
    } else {
        EXPECT_EQ(seen[ORANGE], 0) << "a part the layout hides is judged";
        EXPECT_FALSE(PixelSearch::LargestRegion(*frame, ORANGE, 2)) << "a part the layout hides is drawn";
    }

    // The pointer over the blue part, found in the drawn frame, shows its hover picture on it.
    auto blue = PixelSearch::LargestRegion(*frame, BLUE, 2);
    auto red = PixelSearch::LargestRegion(*frame, RED, 2);
    ASSERT_TRUE(blue && red);
    MovePointer(blue->centre);
    CheckFrame(*Capture(), [](uint32_t judged) { return judged == BLUE ? HOVER_TINT : judged; });

    // Clicks at what is drawn: the blue part is wrong, the red one right; the answer then shows
    // every region's answer picture on its part, and only where the picture shows.
    Click(blue->centre);
    EXPECT_EQ(activity->IncorrectAttempts(), 1);
    EXPECT_FALSE(activity->IsCompleted());
    Click(red->centre);
    EXPECT_TRUE(activity->IsCompleted());
    EXPECT_EQ(activity->IncorrectAttempts(), 1);
    CheckFrame(*Capture(), [](uint32_t judged) {
        return judged == RED || judged == BLUE || judged == GREEN ? ANSWER_TINT : judged;
    });
}

INSTANTIATE_TEST_SUITE_P(Layouts, PictureAgreementTest,
                         ::testing::Values(Layout{"cropped", true, true, 854, 520},
                                           Layout{"cropped", true, true, 1280, 720},
                                           Layout{"cropped_no_panel", true, false, 1024, 768},
                                           Layout{"fullscreen", false, false, 854, 520},
                                           Layout{"fullscreen", false, false, 1024, 768},
                                           Layout{"fullscreen_panel", false, true, 1280, 720},
                                           Layout{"fullscreen", false, false, 700, 900}),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             return std::string(info.param.name) + "_" + std::to_string(info.param.width) +
                                    "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace cueplay::screens
