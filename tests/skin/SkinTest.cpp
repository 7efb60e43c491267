/*
 * Checks a skin on its way to the screen, at three points. The scene test puts one-colour pictures
 * into a UITextures, loads the entry scene with it and looks for those colours in the drawn frame.
 * The skinner test runs SceneSkinner over a few tagged objects and reads their components, without
 * drawing. The loader tests write a skin's source files, pack them into a bundle, load it and
 * compare the result with the defaults and the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/bundle/BundleWriter.h"
#include "platform/engine/Log.h"
#include "platform/render/PixelSearch.h"
#include "platform/render/SdlRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "screens/scenes/EntryScene.h"
#include "skin/SceneSkinner.h"
#include "skin/base/SkinLoader.h"
#include "skin/base/UISkin.h"
#include "tests/screens/DrawnFrame.h"
#include "tests/support/TestWorld.h"

namespace cueplay::skin {
namespace {

namespace fs = std::filesystem;
using engine::Color;
using render::PixelSearch;

// Takes the colour as 0xRRGGBB and writes red, green, blue and alpha bytes: 0x12ab34 becomes 0x12,
// 0xab, 0x34, 255. The fixed 255 makes every pixel opaque, so nothing behind the picture mixes
// into its colour.
std::shared_ptr<render::Texture> Flat(int w, int h, uint32_t rgb) {
    auto texture = std::make_shared<render::Texture>(w, h, "flat");
    uint8_t* px = texture->MutableData();
    for (int i = 0; i < w * h; ++i) {
        px[i * 4 + 0] = (rgb >> 16) & 0xff;
        px[i * 4 + 1] = (rgb >> 8) & 0xff;
        px[i * 4 + 2] = rgb & 0xff;
        px[i * 4 + 3] = 255;
    }
    texture->MarkChanged();
    return texture;
}

// A picture of one colour keeps it when stretched, so it can be found in a frame at whatever size
// it is drawn.
std::shared_ptr<render::Sprite> FlatSprite(uint32_t rgb) {
    return render::Sprite::Whole(Flat(8, 8, rgb));
}

// The entry scene drawn by SDL's software renderer into memory, with a skin of the test's making.
class SkinnedSceneTest : public ::testing::Test {
  protected:
    static constexpr uint32_t BACKGROUND = 0x5a1e8c;
    static constexpr uint32_t BUTTON = 0x12ab34;
    static constexpr uint32_t PANEL = 0xf0d060;
    static constexpr uint32_t INK = 0x8a1020;

    void SetUp() override {
        renderer = screens::drawn::InMemory(854, 520);
        ASSERT_TRUE(renderer);
        UITextures look;
        look.MainBG = FlatSprite(BACKGROUND);
        look.ButtonBG = FlatSprite(BUTTON);
        look.PanelBG = FlatSprite(PANEL);
        look.InstructionsTextColor = Color::Rgba8(0x8a, 0x10, 0x20);
        // The skin is set on a persistent object before the scene is loaded, so that it is there
        // when the scene is skinned.
        engine::Object* services = tw.World().CreateObject("Services");
        tw.World().MarkPersistent(services);
        services->AddComponent<UISkin>()->SetSkin(look);
        tw.World().Scenes().Register(screens::ENTRY_SCENE, screens::BuildEntryScene);
        tw.World().Scenes().LoadSceneAsync(screens::ENTRY_SCENE);
        tw.Step(3);
    }

    // The request has to come before the step, since the frame drawn in that step is the one
    // handed out.
    std::shared_ptr<const render::Texture> Frame() {
        renderer->RequestCapture();
        tw.Step();
        return renderer->CapturedFrame();
    }

    // Finds hidden objects too, which the test needs to switch screens on. The first match wins,
    // and an unknown name gives null.
    engine::Object* Find(const std::string& name) {
        for (engine::Scene* scene : tw.World().LoadedScenes())
            for (engine::Object* root : scene->Roots())
                if (engine::Object* o = root->FindInChildren(name))
                    return o;
        return nullptr;
    }

    cueplay::testing::TestWorld tw;
    render::SdlRenderer* renderer = nullptr;
};

TEST_F(SkinnedSceneTest, TaggedObjectsShowTheSkinsPicturesAndColours) {
    Find("MainScreen")->SetActive(true);
    auto frame = Frame();
    auto background = PixelSearch::LargestRegion(*frame, BACKGROUND, 2);
    ASSERT_TRUE(background) << "the main background is the skin's picture";
    EXPECT_GT(background->pixels, 854 * 520 / 2);
    // The call to action wears the skin's button picture, at the button's place and size.
    auto button = PixelSearch::LargestRegion(*frame, BUTTON, 2);
    ASSERT_TRUE(button) << "the log-in button shows the skin's button picture";
    EXPECT_NEAR(button->bounds.width, 280, 3);
    EXPECT_NEAR(button->bounds.height, 48, 3);

    // The account screen was hidden when the scene was skinned, and shows the skin all the same.
    Find("MainScreen")->SetActive(false);
    Find("AccountScreen")->SetActive(true);
    Find("CreateContent")->SetActive(false);
    frame = Frame();
    auto panel = PixelSearch::LargestRegion(*frame, PANEL, 2);
    ASSERT_TRUE(panel) << "the login card shows the skin's panel picture";
    EXPECT_NEAR(panel->bounds.width, 420, 3);
    // The tolerance is 40 instead of 2 because the edges of letters blend with the card behind
    // them.
    EXPECT_TRUE(PixelSearch::LargestRegion(*frame, INK, 40)) << "the heading in the skin's text colour";
}

// How one object is skinned by its tag, table by table.
class Skinner : public SceneSkinner {
  public:
    using SceneSkinner::SetSpritePreserveAspect;
};

TEST(SceneSkinnerTest, EachTagReachesTheRightPartOfItsObject) {
    cueplay::testing::TestWorld tw;
    // A reference to the shared look, not a copy, so what is changed here is what SkinTree reads.
    UITextures& look = UISkin::Skin();
    look.CorrectColor = Color::Rgba8(1, 2, 3, 128);
    look.PanelBG = FlatSprite(0x334455);
    engine::World& w = tw.World();
    engine::Object* root = w.CreateObject("Root");
    root->AddComponent<ui::Canvas>();

    // With a label and an image on one object the colour goes to the label alone; ImageOnly shows
    // that an image takes it where there is no label.
    engine::Object* both = w.CreateObject("Both", root);
    both->SetTag(UISkin::CORRECT_COLOR_TAG);
    auto* bothImage = both->AddComponent<ui::Image>();
    auto* bothLabel = both->AddComponent<ui::Text>();
    engine::Object* imageOnly = w.CreateObject("ImageOnly", root);
    imageOnly->SetTag(UISkin::CORRECT_COLOR_TAG);
    auto* onlyImage = imageOnly->AddComponent<ui::Image>();
    // Bare has an image tag but no image, while its child Panel has both: the walk must pass over
    // the first and still reach the second.
    engine::Object* bare = w.CreateObject("Bare", root);
    bare->SetTag(UISkin::PANEL_IMG_TAG);
    engine::Object* panel = w.CreateObject("Panel", bare);
    panel->SetTag(UISkin::PANEL_IMG_TAG);
    auto* panelImage = panel->AddComponent<ui::Image>();
    // Only the alpha of this colour may survive: 10, 20, 30, 200 turns into 255, 255, 255, 200,
    // because any other tint would discolour the skin's picture.
    panelImage->SetColor(Color::Rgba8(10, 20, 30, 200));
    engine::Object* other = w.CreateObject("Other", panel);
    other->SetTag("SomethingElse");
    auto* otherImage = other->AddComponent<ui::Image>();

    SceneSkinner::SkinTree(*root);
    EXPECT_EQ(bothLabel->GetColor(), look.CorrectColor) << "the label takes the colour, alpha included";
    EXPECT_EQ(bothImage->GetColor(), Color::White()) << "and the image beside it keeps its own";
    EXPECT_EQ(onlyImage->GetColor(), look.CorrectColor);
    EXPECT_EQ(bare->Tag(), UISkin::PANEL_IMG_TAG)
        << "an image tag on an object without an image does nothing";
    EXPECT_EQ(panelImage->Sprite(), look.PanelBG);
    EXPECT_EQ(panelImage->GetColor(), Color::Rgba8(255, 255, 255, 200)) << "shown as drawn, own alpha kept";
    EXPECT_EQ(otherImage->Sprite(), nullptr);
    EXPECT_EQ(otherImage->GetColor(), Color::White());

    // The width is kept and the height follows the picture's shape: 200 by 50 on a width of 400
    // gives 400 * 50 / 200 = 100 in place of 30.
    engine::Object* wide = w.CreateObject("Wide", root);
    wide->Rect().SetSizeDelta({400, 30});
    auto* wideImage = wide->AddComponent<ui::Image>();
    auto banner = render::Sprite::Whole(Flat(200, 50, 0x102030));
    Skinner::SetSpritePreserveAspect(wideImage, banner);
    EXPECT_EQ(wide->Rect().SizeDelta().x, 400);
    EXPECT_EQ(wide->Rect().SizeDelta().y, 100);
    EXPECT_EQ(wideImage->Sprite(), banner);
}

// A skin that cannot be used whole gives the built-in look and one log line naming what is wrong.
class SkinLoaderTest : public ::testing::Test {
  protected:
    // The folder name holds the process id and the test name, so tests running at the same time do
    // not share files. Anything left under that name is removed first.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cueplay-skin-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "src");
        fs::create_directories(dir / "skins");
    }
    void TearDown() override { fs::remove_all(dir); }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / "src" / name) << text;
    }
    void WritePng(const std::string& name, uint32_t rgb) {
        std::string error;
        ASSERT_TRUE(render::SdlRenderer::SavePng(*Flat(4, 4, rgb), (dir / "src" / name).string(), error))
            << error;
    }
    // Packs what is in src at that moment, so the files must be written before. The name decides
    // what Load can find: "brand" ends up as skins/brand.bundle.
    void Pack(const std::string& name) {
        bundle::PackResult result =
            bundle::BundleWriter::Pack(dir / "src", dir / "skins" / (name + ".bundle"), name);
        ASSERT_TRUE(result.Ok) << result.Error;
    }

    fs::path dir;
};

// Six digits give an opaque colour and eight carry the alpha last, so 0x40506080 has an alpha of
// 0x80. The four numbers after the picture's name are its border, and the line starting with # is
// passed over.
TEST_F(SkinLoaderTest, AWholeSkinIsUsed) {
    Write("skin.txt",
          "# brand\nMainColor: 0x102030\nMainColor2: 0x40506080\nPopupsEnabled: false\n"
          "ButtonBG: button.png 1 2 1 2\n");
    WritePng("button.png", 0xff8800);
    Pack("brand");
    engine::LogCapture logs;
    UITextures look = SkinLoader::Load(dir / "skins", "brand");
    EXPECT_EQ(logs.Count(engine::LogLevel::Error) + logs.Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(look.MainColor, Color::Rgba8(0x10, 0x20, 0x30));
    EXPECT_EQ(look.MainColor2, Color::Rgba8(0x40, 0x50, 0x60, 0x80));
    EXPECT_FALSE(look.PopupsEnabled);
    EXPECT_EQ(look.AltColor, UITextures{}.AltColor) << "a field left out keeps the default";
    ASSERT_TRUE(look.ButtonBG);
    EXPECT_EQ(look.ButtonBG->texture->Width(), 4);
    EXPECT_EQ(look.ButtonBG->border, (render::SpriteBorder{1, 2, 1, 2}));
}

// One bad line drops the whole skin: even where a valid MainColor stands before it, the default
// colour must come back.
TEST_F(SkinLoaderTest, ASkinThatCannotBeUsedGivesTheDefaultLookAndOneLineSayingWhy) {
    struct Case {
        const char* what;
        const char* manifest;  // null: no bundle at all
        const char* skinName;
        const char* logged;
    };
    const Case cases[] = {
        {"missing picture", "MainColor: 0x102030\nMainLogo: logo.png\n", "brand",
         "skin.txt:2: MainLogo: the picture 'logo.png' is missing"},
        {"broken picture", "MainColor: 0x102030\nPanelBG: broken.png\n", "brand",
         "PanelBG: the picture 'broken.png' is broken"},
        {"bad colour", "MainColor: 0x1020\n", "brand", "skin.txt:1: MainColor: '0x1020' is not a colour"},
        {"unknown field", "MainColour: 0x102030\n", "brand", "'MainColour' is not a skin field"},
        {"picture as a path", "MainLogo: ../logo.png\n", "brand",
         "MainLogo: the picture name '../logo.png' is refused"},
        {"no manifest", "", "brand", "no skin.txt"},
        {"no such skin", nullptr, "brand", "Skin 'brand' not found"},
        {"skin name as a path", nullptr, "../brand", "Skin '../brand' not used: the name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture makes the folders once for the whole table. Without emptying them, the
        // bundle of an earlier case would still be there when the skin is meant to be missing.
        fs::remove_all(dir / "src");
        fs::remove_all(dir / "skins");
        fs::create_directories(dir / "src");
        fs::create_directories(dir / "skins");
        // Null packs nothing, an empty manifest packs a bundle without a skin.txt, and other text
        // becomes the skin.txt itself.
        if (c.manifest) {
            if (*c.manifest)
                Write("skin.txt", c.manifest);
            else
                Write("readme.txt", "not a skin");
            // Starts like a PNG and goes on as plain text, so the file is found but cannot be
            // decoded.
            Write("broken.png", "\x89PNG\r\n\x1a\nnot really");
            Pack("brand");
        }
        // From the skins folder the name ../brand leads to exactly this file, so the refusal is
        // tested with something there to be found.
        std::ofstream(dir / "brand.bundle") << "a skin beside the folder must not be reached";
        // The capture starts after packing, so only what the load logs is counted.
        engine::LogCapture logs;
        UITextures look = SkinLoader::Load(dir / "skins", c.skinName);
        EXPECT_EQ(look.MainColor, UITextures{}.MainColor);
        EXPECT_EQ(look.MainLogo, nullptr);
        int lines = logs.Count(engine::LogLevel::Error) + logs.Count(engine::LogLevel::Warning);
        EXPECT_EQ(lines, 1);
        EXPECT_TRUE(logs.Contains(c.logged)) << (logs.Entries().empty() ? "" : logs.Entries().back().Text);
        EXPECT_TRUE(logs.Contains("the default skin is shown instead"));
    }
}

}  // namespace
}  // namespace cueplay::skin
