#include <gtest/gtest.h>

#include "activities/ImageSwapActivity.h"
#include "tests/activities/DrawnScreenFixture.h"
#include "widgets/ImageSwapButtonSlot.h"
#include "widgets/ImageSwapUIController.h"

namespace cueplay::activities::testing {
namespace {

// Picture k (1-based) of the steps, in one flat colour each.
constexpr uint32_t COLOURS[] = {0xd03030, 0x30a040, 0x3050d0, 0xe0c020};
constexpr uint32_t GREEN = 0x00ff00;

std::string Pictures(int n, const std::string& extra = "") {
    std::string xml = "<HitImages><Image></Image>";
    for (int k = 1; k <= n; ++k)
        xml += "<Image>images/p" + std::to_string(k) + ".png</Image>";
    return xml + extra + "</HitImages>";
}

class ImageSwapTest : public DrawnScreenFixture {
  protected:
    void SetUp() override {
        DrawnScreenFixture::SetUp();
        for (int k = 1; k <= 4; ++k)
            FlatPicture("p" + std::to_string(k) + ".png", COLOURS[k - 1], 200, 120);
        // Tips are band-sized overlays, transparent but for a note.
        WriteColorMap(lesson / "tip1.png", {{100, 220, 200, 30, 0x202020ff}}, 854, 480, 0);
        WriteColorMap(lesson / "tip2.png", {{400, 220, 200, 30, 0x404040ff}}, 854, 480, 0);
        std::string steps;
        for (int k = 1; k <= 4; ++k)
            steps += "<GeneratedStep><Description>Step " + std::to_string(k) +
                     " of the job</Description><Image>" + std::to_string(k) + "</Image></GeneratedStep>";
        Write("steps.xml", "<ImageSwap attempts=\"3\">" + Pictures(4) +
                               "<CuePoints><CuePoint><Time>1</Time></CuePoint></CuePoints><GeneratedSteps>" +
                               steps + "</GeneratedSteps></ImageSwap>");
        // Two pictures at lesson positions; each place is read from the map 40 units below the
        // button's centre, where only a thin strip is painted, and picture 2 belongs on the left.
        Map("swap_map.png", {{100, 170, 120, 20, 0xff0000ff}, {400, 170, 120, 20, 0x00ff00ff}});
        FlatPicture("q1.png", COLOURS[0], 120, 80);
        FlatPicture("q2.png", COLOURS[1], 120, 80);
        Write("regions.xml",
              "<ImageSwap attempts=\"2\"><HitImages><Image></Image><Image>images/q1.png</Image>"
              "<Image>images/q2.png</Image><Image>images/tip1.png</Image><Image>images/tip2.png</Image>"
              "</HitImages><HitAreas>"
              "<HitArea><XCoord>100</XCoord><YCoord>100</YCoord><Image>1</Image><HiddenImage>3</"
              "HiddenImage></HitArea>"
              "<HitArea><XCoord>400</XCoord><YCoord>100</YCoord><Image>2</Image><HiddenImage>4</"
              "HiddenImage></HitArea>"
              "<ColorMap><Map>maps/swap_map.png</Map><Area><Color>0xFF0000</Color><CorrectHit>1</"
              "CorrectHit></Area>"
              "<Area><Color>0x00ff00</Color><CorrectHit>0</CorrectHit></Area></ColorMap></HitAreas></"
              "ImageSwap>");
        Write("AllSteps_Nodes.xml",
              "<LessonSection><Nodes>"
              "<Node type=\"ImageSwap\" instructions=\"Order the pictures\">steps/steps.xml</Node>"
              "<Node type=\"ImageSwap\" instructions=\"Label the parts\">steps/regions.xml</Node>"
              "</Nodes></LessonSection>");
        BuildAndDraw();
    }

    widgets::ImageSwapUIController& Widget() { return *Prefabs().ISUIController; }
    Object* ButtonObject(ImageSwapActivity& a, int b) {
        return a.Buttons()[static_cast<size_t>(b)]->GetObject();
    }
    // The picture drawn on button b: 1-based, 0 for none of the steps' colours.
    int PictureDrawnOn(ImageSwapActivity& a, int b) {
        Rgb drawn = Pixel(ScreenOf(*ButtonObject(a, b)));
        for (int k = 1; k <= 4; ++k)
            if (Near(drawn, COLOURS[k - 1]))
                return k;
        return 0;
    }
    // Taps the picture of the given colour where it is drawn.
    void TapPicture(ImageSwapActivity& a, int picture) {
        for (size_t b = 0; b < a.Buttons().size(); ++b) {
            if (PictureDrawnOn(a, static_cast<int>(b)) == picture) {
                MouseClick(ScreenOf(*ButtonObject(a, static_cast<int>(b))));
                return;
            }
        }
        ADD_FAILURE() << "picture " << picture << " is drawn nowhere";
    }
    std::vector<int> Drawn(ImageSwapActivity& a) {
        std::vector<int> pictures;
        for (size_t b = 0; b < a.Buttons().size(); ++b)
            pictures.push_back(PictureDrawnOn(a, static_cast<int>(b)));
        return pictures;
    }
    std::vector<int> Judged(ImageSwapActivity& a) { return {a.ImageInds().begin(), a.ImageInds().end()}; }
    int ActiveMarkers() {
        int n = 0;
        for (auto& marker : Prefabs().ISExs)
            n += marker->IsActiveSelf() ? 1 : 0;
        return n;
    }
    bool LooksLocked(ImageSwapActivity& a, int b, int picture) {
        Rgb drawn = Pixel(ScreenOf(*ButtonObject(a, b)));
        uint32_t c = COLOURS[picture - 1];
        int pureMin = std::min(
            {static_cast<int>(c >> 16), static_cast<int>((c >> 8) & 0xff), static_cast<int>(c & 0xff)});
        return !Near(drawn, c) && std::min({drawn[0], drawn[1], drawn[2]}) > pureMin + 40;
    }
};

TEST_F(ImageSwapTest, GeneratedStepsAreSwappedIntoTheirNumberedSlotsAndLockedHalfTransparent) {
    auto& swap = Activity<ImageSwapActivity>(0);
    // Sattolo's shuffle draws j for i = 3, 2, 1: pictures 3, 4, 2, 1 on buttons 0 to 3.
    ScriptedDraws draws({0, 1, 0});
    swap.GenerateUI(0);
    tw->Step(2);
    EXPECT_EQ(draws.Ranges(), (std::vector<int>{3, 2, 1})) << "j is drawn from 0 .. i - 1";
    ASSERT_TRUE(Widget().GetObject()->IsActiveInHierarchy());
    ASSERT_EQ(Widget().ButtonSlots().size(), 4u);
    for (int b = 0; b < 4; ++b) {
        // Button b is place b: it is drawn inside the slot numbered b + 1.
        Object* slot = Widget().ButtonSlots()[static_cast<size_t>(b)].Get();
        EXPECT_EQ(slot->GetComponent<widgets::ImageSwapButtonSlot>()->label->GetText(),
                  std::to_string(b + 1));
        auto corners = ui::Canvas::ScreenCorners(*ButtonObject(swap, b));
        EXPECT_TRUE(Inside(slot, corners[0]) && Inside(slot, corners[2])) << "button " << b;
    }
    EXPECT_EQ(Drawn(swap), (std::vector<int>{3, 4, 2, 1}));
    EXPECT_EQ(Judged(swap), Drawn(swap)) << "what is judged is what is drawn";

    // Picture 2 onto slot 2: the tapped place is now right, the selected one not.
    std::string defaultTip = Widget().TipText()->GetText();
    TapPicture(swap, 2);
    EXPECT_EQ(Widget().TipText()->GetText(), "Step 3 of the job") << "the tip names the selected place";
    TapPicture(swap, 4);
    EXPECT_EQ(Widget().TipText()->GetText(), defaultTip);
    tw->Step();
    EXPECT_EQ(Drawn(swap)[1], 0) << "locked pictures are drawn half transparent";
    EXPECT_TRUE(LooksLocked(swap, 1, 2));
    EXPECT_EQ(swap.FixedInds(), (std::vector<int32_t>{1}));
    EXPECT_EQ(swap.CorrectAttempts(), 1);
    EXPECT_EQ(swap.IncorrectAttempts(), 0);

    // A locked picture cannot be picked again.
    MouseClick(ScreenOf(*ButtonObject(swap, 1)));
    EXPECT_EQ(swap.SelectedInd(), -1);

    // The selected picture lands in its own place: picture 1 from slot 4 onto slot 1.
    TapPicture(swap, 3);
    TapPicture(swap, 1);
    EXPECT_EQ(swap.FixedInds(), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(Judged(swap), (std::vector<int>{1, 2, 4, 3}));
    EXPECT_EQ(swap.CorrectAttempts(), 2);
    EXPECT_FALSE(swap.IsCompleted());

    // One swap puts both right: both locked, one attempt counted, and the question complete.
    TapPicture(swap, 4);
    TapPicture(swap, 3);
    tw->Step();
    EXPECT_EQ(Judged(swap), (std::vector<int>{1, 2, 3, 4}));
    for (int b = 0; b < 4; ++b)
        EXPECT_TRUE(LooksLocked(swap, b, b + 1)) << "button " << b;
    EXPECT_TRUE(swap.IsCompleted());
    EXPECT_EQ(swap.CorrectAttempts(), 4) << "three right swaps and the completion";
    EXPECT_EQ(swap.IncorrectAttempts(), 0);
    EXPECT_EQ(ActiveMarkers(), 0);
}

TEST_F(ImageSwapTest, SwapsThatPutNothingRightCostAttemptsAndTheLastRevealsTheAnswer) {
    auto& swap = Activity<ImageSwapActivity>(0);
    ScriptedDraws draws({0, 1, 0});
    swap.GenerateUI(0);
    tw->Step(2);
    // Pictures 3 and 4 in slots 1 and 2 belong in neither; swapping them back and forth.
    for (int failure = 1; failure <= 3; ++failure) {
        MouseClick(ScreenOf(*ButtonObject(swap, 0)));
        MouseClick(ScreenOf(*ButtonObject(swap, 1)));
        EXPECT_EQ(swap.IncorrectAttempts(), failure);
        EXPECT_EQ(ActiveMarkers(), failure) << "one failure marker per failed swap";
        EXPECT_TRUE(Prefabs().ISExs[static_cast<size_t>(failure - 1)]->IsActiveSelf());
    }
    EXPECT_EQ(swap.CorrectAttempts(), 0);
    tw->Step();
    // The right arrangement, each picture framed in green.
    EXPECT_EQ(Drawn(swap), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Judged(swap), Drawn(swap));
    for (int b = 0; b < 4; ++b) {
        auto corners = ui::Canvas::ScreenCorners(*ButtonObject(swap, b));
        EXPECT_TRUE(Near(Pixel({ScreenOf(*ButtonObject(swap, b)).x, corners[1].y + 2}), GREEN, 30))
            << "button " << b;
    }

    swap.StopInteraction();
    MouseClick(ScreenOf(*ButtonObject(swap, 2)));
    EXPECT_EQ(swap.SelectedInd(), -1) << "a stopped question takes no taps";
    swap.DestroyUI();
    swap.DestroyUI();
    tw->Step();
    EXPECT_FALSE(Widget().GetObject()->IsActiveSelf());
    EXPECT_TRUE(Widget().ButtonSlots().empty());
    EXPECT_EQ(ActiveMarkers(), 0);
    EXPECT_TRUE(swap.Buttons().empty());
}

TEST_F(ImageSwapTest, ColourMapPlacesAreReadBelowTheButtonsAndASecondTapConfirms) {
    auto& swap = Activity<ImageSwapActivity>(1);
    ASSERT_TRUE(swap.UsesColorMap());
    swap.GenerateUI(0);
    tw->Step(2);
    EXPECT_FALSE(Widget().GetObject()->IsActiveSelf()) << "this layout has no numbered slots";
    // The buttons stand at their lesson positions (top-left corners), drawn with their pictures.
    Object* left = ButtonObject(swap, 0);
    EXPECT_EQ(left->Rect().AnchoredPosition(), (Vec2{160, 340}));
    Rgb atLesson = Pixel(ui::Canvas::Of(left)->CanvasToScreen({160, 340}));
    EXPECT_TRUE(Near(atLesson, COLOURS[1])) << "the shuffle put picture 2 on the left";
    EXPECT_EQ(Judged(swap), (std::vector<int>{2, 1}));
    // Both now stand where the map says they belong, yet neither counts before it is confirmed.
    EXPECT_TRUE(swap.IsCorrect(0));
    EXPECT_TRUE(swap.IsCorrect(1));
    EXPECT_TRUE(swap.FixedInds().empty());

    MouseClick(ScreenOf(*left));
    EXPECT_EQ(swap.SelectedInd(), 0);
    ASSERT_EQ(swap.Infos().size(), 2u);
    EXPECT_TRUE(swap.Infos()[1]->IsActiveSelf()) << "the tip of picture 2 (hidden image 4) shows";
    EXPECT_FALSE(swap.Infos()[0]->IsActiveSelf());
    // At the lesson's scale: the tip's note is drawn where the lesson puts it.
    EXPECT_TRUE(Near(Pixel(ScreenAt(500, 235)), 0x404040)) << "tip note at XML (400..600, 220..250)";
    MouseClick(ScreenOf(*left));
    EXPECT_FALSE(swap.Infos()[1]->IsActiveSelf());
    EXPECT_EQ(swap.FixedInds(), (std::vector<int32_t>{0}));
    EXPECT_EQ(swap.CorrectAttempts(), 1);
    EXPECT_FALSE(swap.IsCompleted());
    // Hovering a locked picture leaves it half transparent.
    Hover(ScreenOf(*left));
    Hover({5, 5});
    tw->Step();
    EXPECT_FALSE(Near(Pixel(ScreenOf(*left)), COLOURS[1]));

    MouseClick(ScreenOf(*ButtonObject(swap, 1)));
    MouseClick(ScreenOf(*ButtonObject(swap, 1)));
    EXPECT_TRUE(swap.IsCompleted());
    EXPECT_EQ(swap.CorrectAttempts(), 3) << "two confirmations and the completion";
    swap.StopInteraction();
    swap.DestroyUI();
    tw->Step();
    EXPECT_TRUE(swap.Infos().empty());
    EXPECT_EQ(ActiveChildren(Prefabs().ContentParent.Get()).size(), 2u)
        << "only the screen's flow layouts are left";
}

}  // namespace
}  // namespace cueplay::activities::testing
