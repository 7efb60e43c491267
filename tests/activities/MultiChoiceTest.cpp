/*
 * Tests questions whose answer is a set of choices, submitted as a whole. One lesson is packed for
 * each case with two such questions, the first answered with text buttons in the side panel and
 * the second with coloured regions on a picture. The cases drive them through real mouse clicks
 * and the submit button, then read back selections, attempt counts, overlays and colours. Frames
 * are stepped between an action and its check wherever the result appears only on a later update.
 */
#include <gtest/gtest.h>

#include "activities/MultiChoicePaC.h"
#include "skin/base/UISkin.h"
#include "tests/activities/RunFixture.h"

namespace cueplay::activities::testing {
namespace {

// Regions of the colour map, lesson coordinates of their middles.
constexpr int CHOICE_A_X = 120, CHOICE_B_X = 480, CHOICE_C_X = 300, CHOICE_Y = 200;

// The colour must equal the region's box in the map without its alpha byte: "0xFF0000" belongs to
// the box 0xff0000ff. The number hidden is the zero-based place of the region's picture in the
// Images list, so A with 1 gets ans_a.png, as place 0 holds the still.
std::string ChoiceRegion(const std::string& name, const std::string& color, int hidden) {
    return "<Structure imgOnSelect=\"images/sel_" + name + ".png\" name=\"" + name + "\"><Color>" + color +
           "</Color><HiddenImage>" + std::to_string(hidden) + "</HiddenImage></Structure>";
}

// A set on text buttons and a set on regions, both without video, in training and test runs.
class MultiChoiceTest : public RunFixture {
  protected:
    void SetUp() override {
        // The base set-up creates the lesson folder, so it has to come before the first file is
        // written.
        RunFixture::SetUp();
        // Each box is 40 pixels square around its middle. A covers x 100 to 139, C 280 to 319 and
        // B 460 to 499, which leaves wide black gaps that belong to no region.
        Map("valves.png", {{CHOICE_A_X - 20, CHOICE_Y - 20, 40, 40, 0xff0000ff},
                           {CHOICE_B_X - 20, CHOICE_Y - 20, 40, 40, 0x0000ffff},
                           {CHOICE_C_X - 20, CHOICE_Y - 20, 40, 40, 0x00ff00ff}});
        for (const char* picture : {"still.png", "sel_A.png", "sel_B.png", "sel_C.png", "ans_a.png",
                                    "ans_b.png", "ans_c.png", "hov_a.png", "hov_b.png", "hov_c.png"})
            Picture(picture);
        // The options appear in document order, so Wrench is 0, Hammer 1 and Gloves 2, and the
        // correct set is options 0 and 2. Two attempts are allowed.
        PointAndClick("tools", {"Wrench", "Gloves"},
                      "<AnotherPointAndClick attempts=\"2\"><InstructionList><Instructions>What do you take?"
                      "</Instructions></InstructionList><Choices optionsInSidebar=\"true\">"
                      "<Choice name=\"Wrench\"><TextContent>Wrench</TextContent></Choice>"
                      "<Choice name=\"Hammer\"><TextContent>Hammer</TextContent></Choice>"
                      "<Choice name=\"Gloves\"><TextContent>Gloves</TextContent></Choice>"
                      "<Explanation type=\"correct\">Both.</Explanation>"
                      "<Explanation type=\"incorrect\">Not that set.</Explanation></Choices>"
                      "</AnotherPointAndClick>");
        // The correct set is A and C. Three attempts leave the question open after the one wrong
        // submission made below. HitImages runs parallel to Images, so its first entry only fills
        // the still's place.
        PointAndClick(
            "valves", {"A", "C"},
            "<AnotherPointAndClick attempts=\"3\" useHoverImages=\"true\"><Images>"
            "<Image>images/still.png</Image><Image>images/ans_a.png</Image><Image>images/ans_b.png"
            "</Image><Image>images/ans_c.png</Image></Images><HitImages><Image>images/hov_a.png</Image>"
            "<Image>images/hov_a.png</Image><Image>images/hov_b.png</Image><Image>images/hov_c.png"
            "</Image></HitImages><InstructionList><Instructions>Select the open valves."
            "</Instructions></InstructionList><HitAreas><ColorMap><Map>maps/valves.png</Map>" +
                ChoiceRegion("A", "0xFF0000", 1) + ChoiceRegion("B", "0x0000ff", 2) +
                ChoiceRegion("C", "0x00FF00", 3) + "</ColorMap></HitAreas></AnotherPointAndClick>");
        Write(
            "AllSteps_Nodes.xml",
            "<LessonSection><Nodes>"
            "<Node type=\"MultiChoicePointAndClick\" instructions=\"Tools\" "
            "name=\"Ready.\">steps/tools.xml</Node>"
            "<Node type=\"MultiChoicePointAndClick\" instructions=\"Valves\" name=\"Found.\">steps/valves.xml"
            "</Node></Nodes></LessonSection>");
        ASSERT_TRUE(Build());
    }

    // Option i's button as the side panel shows it.
    widgets::TextActivityButton& Option(int i) {
        // Looked up afresh on each call, so the result follows the panel when another question
        // replaces the options. Inactive children do not count towards i.
        std::vector<Object*> options = ActiveChildren(Prefabs().SidePanelLayout.Get());
        EXPECT_GT(options.size(), static_cast<size_t>(i));
        return *options.at(static_cast<size_t>(i))->GetComponent<widgets::TextActivityButton>();
    }
    void ClickOption(int i) { MouseClick(ScreenOf(*Option(i).GetObject())); }
    bool Highlighted(int i) {
        return Option(i).Background()->GetColor() == skin::UISkin::Skin().ButtonSelected;
    }
    // An empty handle counts as not shown, so it can be asked about an overlay that was never
    // created.
    static bool Shown(const engine::Handle<Object>& o) { return o && o->IsActiveSelf(); }
};

TEST_F(MultiChoiceTest, ButtonsTakeASetThatIsJudgedOnlyWhenSubmitted) {
    StartRun(core::AppState::Training);
    auto& tools = Activity<MultiChoicePaC>(0);
    ASSERT_EQ(Current(), &tools);
    ASSERT_EQ(ActiveChildren(Prefabs().SidePanelLayout.Get()).size(), 3u);

    // Wrench is right and Hammer is wrong, so the set fails as a whole although half of it is
    // correct. SelectedAnswers keeps the order of the clicks.
    ClickOption(0);
    ClickOption(1);
    EXPECT_EQ(tools.SelectedAnswers(), (std::vector<std::string>{"Wrench", "Hammer"}));
    EXPECT_TRUE(Highlighted(0) && Highlighted(1));
    EXPECT_EQ(tools.IncorrectAttempts(), 0) << "nothing is judged before Submit";
    ClickSubmit();
    EXPECT_EQ(tools.IncorrectAttempts(), 1);
    EXPECT_TRUE(tools.SelectedAnswers().empty()) << "a wrong set is cleared";
    EXPECT_FALSE(Highlighted(0) || Highlighted(1));
    EXPECT_EQ(ToastSays("Not that set.\n1 of 2 attempts."), "Not that set.\n1 of 2 attempts.");

    // Order does not matter; a second click deselects.
    ClickOption(2);
    // After these clicks the set is Gloves, Wrench: the reverse of the listed order, with Hammer
    // added and taken out again. It must still be judged correct.
    ClickOption(0);
    ClickOption(1);
    ClickOption(1);
    EXPECT_FALSE(Highlighted(1));
    ClickSubmit();
    EXPECT_TRUE(tools.IsCompleted());
    EXPECT_EQ(ToastSays("Both."), "Both.");
    ASSERT_TRUE(StepToNextActivity(&tools));
    EXPECT_EQ(Current(), &Activity<MultiChoicePaC>(1));
}

TEST_F(MultiChoiceTest, RegionsAreSelectedOnThePictureAndTheAnswerShowsWhenTheQuestionEnds) {
    StartRun(core::AppState::Training);
    // Jumps straight to the second question, leaving the first unanswered. The frames that follow
    // let it become interactable before anything is clicked.
    Controller()->PlayActivity(1);
    tw->Step(3);
    auto& valves = Activity<MultiChoicePaC>(1);
    ASSERT_TRUE(valves.IsInteractable());
    ASSERT_EQ(valves.SelectionOverlays().size(), 3u);

    MouseClick(ScreenAt(CHOICE_A_X, CHOICE_Y));
    EXPECT_TRUE(Shown(valves.SelectionOverlays()[0]));
    MouseClick(ScreenAt(CHOICE_A_X, CHOICE_Y));
    EXPECT_FALSE(Shown(valves.SelectionOverlays()[0])) << "clicking a selected region deselects it";
    // x is 180 here, 41 pixels past A's right edge and 100 short of C's left edge, so the click
    // lands on the black background.
    MouseClick(ScreenAt(CHOICE_A_X + 60, CHOICE_Y));  // between regions: nothing
    EXPECT_TRUE(valves.SelectedAnswers().empty());

    // A is correct but B is not, so this uses the first of three attempts and clears both
    // selections.
    MouseClick(ScreenAt(CHOICE_A_X, CHOICE_Y));
    MouseClick(ScreenAt(CHOICE_B_X, CHOICE_Y));
    ClickSubmit();
    EXPECT_EQ(valves.IncorrectAttempts(), 1);
    EXPECT_FALSE(Shown(valves.SelectionOverlays()[0]) || Shown(valves.SelectionOverlays()[1]));

    // The pointer resting on a region shows its hover picture.
    tw->Input().PointerMoved(ScreenAt(CHOICE_C_X, CHOICE_Y));
    tw->Step(2);
    // Overlays are indexed in region order, so 2 is C. The handle is asserted first because the
    // next line dereferences it.
    ASSERT_TRUE(valves.HoverOverlays()[2]);
    EXPECT_TRUE(valves.HoverOverlays()[2]->GetObject()->IsActiveSelf());
    EXPECT_FALSE(valves.HoverOverlays()[0]->GetObject()->IsActiveSelf());

    MouseClick(ScreenAt(CHOICE_C_X, CHOICE_Y));
    MouseClick(ScreenAt(CHOICE_A_X, CHOICE_Y));
    ClickSubmit();
    tw->Step();
    EXPECT_TRUE(valves.IsCompleted());
    // Once the question ends, each region shows its answer picture, including B, which is not in
    // the correct set, and the selection pictures give way to them.
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(Shown(valves.AnswerOverlays()[static_cast<size_t>(k)])) << k;
        EXPECT_FALSE(Shown(valves.SelectionOverlays()[static_cast<size_t>(k)])) << k;
    }
    EXPECT_FALSE(Prefabs().SubmitButton()->IsInteractable());
}

TEST_F(MultiChoiceTest, TheLastFailureInTrainingRevealsTheSetAndATestRunAllowsOneTry) {
    StartRun(core::AppState::Training);
    auto& tools = Activity<MultiChoicePaC>(0);
    // Submitting with nothing selected counts as a wrong set, so this uses up the first of the two
    // attempts and Hammer alone uses the second.
    ClickSubmit();
    ClickOption(1);
    ClickSubmit();
    tw->Step();
    EXPECT_EQ(tools.IncorrectAttempts(), 2);
    const auto& skin = skin::UISkin::Skin();
    for (int i : {0, 1, 2}) {
        EXPECT_TRUE(Option(i).IsDisabled()) << i;
        // Colours follow the correct set and not what was clicked: Wrench and Gloves turn to the
        // correct colour although neither was selected, and Hammer to the incorrect one.
        EXPECT_EQ(Option(i).Background()->GetColor(), i == 1 ? skin.IncorrectColor : skin.CorrectColor) << i;
    }
    ClickOption(0);
    EXPECT_TRUE(tools.SelectedAnswers().empty()) << "a revealed question takes no more answers";

    // A second run on the same module. The activity is the same object, as the next check
    // confirms, so its earlier attempts and reveal must have been reset for the click to work.
    StartRun(core::AppState::Testing);
    ASSERT_EQ(Current(), &tools);
    // Wrench alone is only part of the set and therefore wrong. The run moves on after this one
    // try, although the question's attempts value is 2.
    ClickOption(0);
    ClickSubmit();
    tw->Step();
    ASSERT_TRUE(StepToNextActivity(&tools));
    // Checked first because the next line reads element 0, the response to the first question.
    ASSERT_FALSE(Responses().empty());
    EXPECT_FALSE(Responses()[0]) << "one wrong set ends the question in a test run";
}

}  // namespace
}  // namespace cueplay::activities::testing
