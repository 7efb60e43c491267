/*
 * Builds one lesson of seven point-and-click steps and checks how each kind handles clicks,
 * attempts and clean-up. The fixture writes the documents, and a test picks its step by its index
 * in the node list. Colour-map steps are clicked at lesson coordinates; option steps are answered
 * through OnClick() with the option's index, or by selecting a video and submitting. GenerateUI()
 * takes the question's index and comes before any answer, StopInteraction() ends the answering,
 * and DestroyUI() clears the question so that another can be generated.
 */
#include <gtest/gtest.h>

#include "activities/PaCActivityButton.h"
#include "activities/PaCColorMap.h"
#include "activities/VideoPaC.h"
#include "skin/base/UISkin.h"
#include "tests/activities/ModuleFixture.h"

namespace cueplay::activities::testing {
namespace {

// Regions of the fixture's colour maps, in lesson coordinates.
constexpr int A_X = 100, B_X = 300, C_X = 500, D_X = 700, Y = 200, BESIDE_X = 50;

// Writes one structure of a colour map. `hidden` is the zero-based index of the image tied to the
// region: in IMAGES, 1 is a.png and 2 is b.png. An empty explanation leaves its element out
// altogether.
std::string Region(const std::string& name, const std::string& color, int hidden, bool multiClick = false,
                   const std::string& explanation = "") {
    return "<Structure name=\"" + name + "\"><Color>" + color + "</Color><HiddenImage>" +
           std::to_string(hidden) + "</HiddenImage><MultiClick>" + (multiClick ? "true" : "false") +
           "</MultiClick>" +
           (explanation.empty() ? "" : "<Explanation type=\"x\">" + explanation + "</Explanation>") +
           "</Structure>";
}

const std::string IMAGES =
    "<Images><Image>images/still.png</Image><Image>images/a.png</Image><Image>images/b.png</Image></Images>";

// Writes all seven steps afresh for each test, so a test may change the documents or use up
// attempts without affecting the others.
class PointAndClickTest : public ModuleFixture {
  protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        // Each box is 40 wide and centred on its constant: A covers x 80 to 120, so a click at A_X
        // = 100 hits its middle. BESIDE_X = 50 lies left of all four boxes.
        std::vector<Box> regions = {{A_X - 20, Y - 20, 40, 40, 0xff0000ff},
                                    {B_X - 20, Y - 20, 40, 40, 0x00ff00ff},
                                    {C_X - 20, Y - 20, 40, 40, 0x0000ffff},
                                    {D_X - 20, Y - 20, 40, 40, 0xffff00ff}};
        Map("one.png", regions);
        // Both maps hold the same boxes. In the two-question step it is therefore the structures
        // listed under a map, not its picture, that decide which region is an answer.
        Map("two.png", regions);
        for (const char* picture : {"still.png", "a.png", "b.png", "hover_a.png", "hover_b.png"})
            Picture(picture);

        // Two correct regions, a wrong one and a wrong multi-click one; answers hidden again after a second.
        PointAndClick("regions", {"A", "B"},
                      "<AnotherPointAndClick attempts=\"5\" hideAnswerOnComplete=\"true\">" + IMAGES +
                          "<HitAreas><ColorMap><Map>maps/one.png</Map>" +
                          Region("A", "0xFF0000", 1, false, "A it is") + Region("B", "0x00ff00", 2) +
                          Region("C", "0x0000ff", 0, false, "Not C") + Region("D", "0xffff00", 0, true) +
                          "</ColorMap></HitAreas></AnotherPointAndClick>");
        // Two questions, regions at the cue point, instructions in the side panel.
        PointAndClick("questions", {"A", "B"},
                      "<AnotherPointAndClick waitForCuePoint=\"true\" useHoverImages=\"true\">" + IMAGES +
                          "<HitImages><Image>images/hover_a.png</Image><Image>images/hover_b.png</Image>"
                          "<Image>images/hover_b.png</Image></HitImages>"
                          "<InstructionList><Instructions> Find A </Instructions><Instructions>Find B"
                          "</Instructions></InstructionList><HitAreas><ColorMap><Map>maps/one.png</Map>" +
                          Region("A", "0xff0000", 1) + "</ColorMap><ColorMap><Map>maps/two.png</Map>" +
                          Region("B", "0x00ff00", 2) + "</ColorMap></HitAreas></AnotherPointAndClick>");
        // The gate: red must be clicked first.
        std::string vibrate =
            "<Vibrate color=\"0xff0000\" instructions=\"Touch the motor.\" "
            "resultMessage=\"Runs smoothly.\" incorrectMessage=\"\"/>";
        // Only B is a structure here. The red of region A appears in the vibrate record alone, so
        // a click on A opens the gate and is no answer.
        PointAndClick("vibrate", {"B"},
                      "<AnotherPointAndClick>" + IMAGES + vibrate +
                          "<HitAreas><ColorMap><Map>maps/one.png</Map>" + Region("B", "0x00ff00", 0) +
                          "</ColorMap></HitAreas></AnotherPointAndClick>");
        // The colour map lists no structures: it only gives the gate a red region to click, while
        // the answers are the two buttons.
        PointAndClick(
            "vibrate_buttons", {"Yes"},
            "<AnotherPointAndClick>" + IMAGES + vibrate +
                "<InstructionList><Instructions>Is it smooth?</Instructions></InstructionList>"
                "<HitAreas><ColorMap><Map>maps/one.png</Map></ColorMap></HitAreas>"
                "<Choices optionsInSidebar=\"true\"><Choice name=\"Yes\"><TextContent>Yes</TextContent>"
                "</Choice><Choice name=\"No\"><TextContent>No</TextContent></Choice></Choices>"
                "</AnotherPointAndClick>");
        // Text options: 24 and 25 characters in the side panel; three in the content area.
        PointAndClick(
            "texts", {"Long"},
            "<AnotherPointAndClick><InstructionList><Instructions>Pick</Instructions><Instructions>Pick"
            "</Instructions></InstructionList><Choices optionsInSidebar=\"true\">"
            "<Choice name=\"Short\"><TextContent>" +
                std::string(24, 's') + "</TextContent></Choice><Choice name=\"Long\"><TextContent>" +
                std::string(25, 'l') +
                "</TextContent></Choice></Choices><Choices><Choice name=\"X\"><TextContent>x</TextContent>"
                "</Choice><Choice name=\"Long\"><TextContent>y</TextContent></Choice><Choice name=\"Z\">"
                "<TextContent>z</TextContent></Choice></Choices></AnotherPointAndClick>");
        // The choices carry no text of their own. They stand in the same order as the videos, so
        // button 0 is "First", the correct one.
        PointAndClick(
            "videos", {"First"},
            "<AnotherPointAndClick><Videos><Video>v/one</Video><Video>v/two</Video><Video>v/three</Video>"
            "</Videos><InstructionList><Instructions>Which is right?</Instructions></InstructionList>"
            "<Choices><Choice name=\"First\" videoContent=\"true\"/><Choice name=\"Second\" "
            "videoContent=\"true\"/><Choice name=\"Third\" videoContent=\"true\"/></Choices>"
            "</AnotherPointAndClick>");
        PointAndClick(
            "pictures", {"B"},
            "<AnotherPointAndClick>" + IMAGES +
                "<InstructionList><Instructions>Which one?</Instructions></InstructionList><Choices>"
                "<Choice name=\"A\"><ImageContent>1</ImageContent></Choice><Choice name=\"B\">"
                "<ImageContent>2</ImageContent></Choice></Choices></AnotherPointAndClick>");
        // The order of this list fixes the indexes used by the tests, from 0 for "regions" to 6
        // for "pictures"; a new name belongs at the end. Names starting with "vibrate" become
        // PointAndVibrate nodes, which is what gives them the gate.
        std::string nodes;
        for (const char* n :
             {"regions", "questions", "vibrate", "vibrate_buttons", "texts", "videos", "pictures"}) {
            std::string type = std::string(n).starts_with("vibrate") ? "PointAndVibrate" : "PointAndClick";
            nodes += "<Node type=\"" + type + "\" instructions=\"" + n + "\" name=\"Done\">steps/" + n +
                     ".xml</Node>";
        }
        Write("AllSteps_Nodes.xml", "<LessonSection><Nodes>" + nodes + "</Nodes></LessonSection>");
        ASSERT_TRUE(Build());
    }

    // False for an empty handle as well as for a hidden object, so a negative check does not prove
    // that the overlay exists.
    static bool Shown(const engine::Handle<Object>& o) { return o && o->IsActiveSelf(); }
};

TEST_F(PointAndClickTest, TwoCorrectRegionsAndWrongOnes) {
    auto& step = Activity<PaCColorMap>(0);
    // This document has no instructions, so nothing needs to be shown before the question itself.
    EXPECT_FALSE(step.GenerateUIAtStart());
    step.GenerateUI(0);
    EXPECT_TRUE(step.IsInteractable());
    // There is one slot for each of the three images, which lets a HiddenImage value index this
    // list directly.
    ASSERT_EQ(step.ButtonOverlays().size(), 3u);
    EXPECT_TRUE(step.ChoicesOverlay() && step.ChoicesOverlay()->IsActiveSelf());
    EXPECT_EQ(step.ChoicesOverlay()->Rect().SizeDelta(), Vec2(606, 480));
    EXPECT_FALSE(Shown(step.ButtonOverlays()[1]));

    ClickAt(C_X, Y, step);
    EXPECT_EQ(step.IncorrectAttempts(), 1);
    EXPECT_EQ(step.Explanation(), "Not C");
    ClickAt(A_X, Y, step);
    EXPECT_EQ(step.CorrectAttempts(), 1);
    EXPECT_FALSE(step.IsCompleted());
    EXPECT_EQ(step.Explanation(), "A it is");
    EXPECT_TRUE(Shown(step.ButtonOverlays()[1]));
    EXPECT_FALSE(Shown(step.ButtonOverlays()[2]));
    ClickAt(A_X, Y, step);  // picked already
    ClickAt(C_X, Y, step);  // a wrong answer counts once
    ClickAt(BESIDE_X, Y, step);
    EXPECT_EQ(step.CorrectAttempts(), 1);
    EXPECT_EQ(step.IncorrectAttempts(), 1);
    ClickAt(D_X, Y, step);  // multi-click: every click counts
    ClickAt(D_X, Y, step);
    // One attempt comes from C and two from the clicks on D: 1 + 2 = 3, still below the five the
    // document allows.
    EXPECT_EQ(step.IncorrectAttempts(), 3);
    ClickAt(B_X, Y, step);
    EXPECT_TRUE(step.IsCompleted());
    EXPECT_EQ(step.CorrectAttempts(), 2);

    step.StopInteraction();
    // Stopping does not hide the answers at once. They are still there after 0.9 seconds and gone
    // after 1.1, on either side of the one-second delay.
    EXPECT_TRUE(Shown(step.ButtonOverlays()[1]) && Shown(step.ButtonOverlays()[2]));
    tw->StepSeconds(0.9);
    EXPECT_TRUE(Shown(step.ButtonOverlays()[2]));
    tw->StepSeconds(0.2);
    EXPECT_FALSE(Shown(step.ButtonOverlays()[1]) || Shown(step.ButtonOverlays()[2]));

    step.DestroyUI();
    // The repeated call must change nothing: counters and completion are reset and the overlays
    // are gone as after a single one.
    step.DestroyUI();
    EXPECT_EQ(step.IncorrectAttempts(), 0);
    EXPECT_FALSE(step.IsCompleted());
    tw->Step();
    EXPECT_TRUE(overlayParent->Children().empty()) << tw->DumpTree();
}

TEST_F(PointAndClickTest, QuestionsWaitForTheirCuePointAndKeepTheAnswerShown) {
    auto& step = Activity<PaCColorMap>(1);
    EXPECT_TRUE(step.GenerateUIAtStart());  // it has instructions
    step.GenerateUI(0);
    EXPECT_TRUE(step.SkipVideoOnFailure());
    // The document has spaces around this text, which must not reach the screen.
    EXPECT_EQ(Prefabs().TextInstructions->GetText(), "Find A");
    EXPECT_TRUE(sidePanelLayout->IsActiveSelf());
    ClickAt(A_X, Y, step);
    EXPECT_EQ(step.CorrectAttempts(), 0);  // no regions before the cue point
    step.OnCuePoint(0);
    step.OnCuePoint(0);  // a looping cue point comes again
    // The repeated cue point must not add the overlays a second time; there is still one slot for
    // each image.
    EXPECT_EQ(step.ButtonOverlays().size(), 3u);
    ClickAt(B_X, Y, step);  // B belongs to the second question
    EXPECT_EQ(step.IncorrectAttempts(), 0);

    // Hover: the region's overlay shows while the pointer rests on it.
    ASSERT_EQ(step.HoverOverlays().size(), 3u);
    // Each pointer move is followed by a frame and then by UpdateActivity(), which the test calls
    // itself, before the hover overlay is read.
    tw->Input().PointerMoved(ScreenOf(A_X, Y));
    tw->Step();
    step.UpdateActivity();
    ASSERT_TRUE(step.HoverOverlays()[1]);
    EXPECT_TRUE(step.HoverOverlays()[1]->GetObject()->IsActiveSelf());
    tw->Input().PointerMoved(ScreenOf(BESIDE_X, Y));
    tw->Step();
    step.UpdateActivity();
    EXPECT_FALSE(step.HoverOverlays()[1]->GetObject()->IsActiveSelf());

    ClickAt(A_X, Y, step);
    EXPECT_TRUE(step.IsCompleted());
    // Giving the answer must leave the hover overlay off, so that it does not cover the answer
    // picture.
    EXPECT_FALSE(step.HoverOverlays()[1]->GetObject()->IsActiveSelf());
    step.StopInteraction();
    // Two seconds is well past the one-second delay after which a step with hideAnswerOnComplete
    // hides its answers.
    tw->StepSeconds(2);
    EXPECT_TRUE(Shown(step.ButtonOverlays()[1]));  // without hideAnswerOnComplete it stays

    step.DestroyUI();
    EXPECT_FALSE(sidePanelLayout->IsActiveSelf());
    // The second question needs its own GenerateUI() and its own cue point; those of the first do
    // not carry over.
    step.GenerateUI(1);
    step.OnCuePoint(1);
    EXPECT_EQ(Prefabs().TextInstructions->GetText(), "Find B");
    ClickAt(A_X, Y, step);
    EXPECT_EQ(step.IncorrectAttempts(), 0);  // A is no answer of question two
    ClickAt(B_X, Y, step);
    EXPECT_TRUE(step.IsCompleted());
}

TEST_F(PointAndClickTest, TheVibrateGateComesBeforeTheAnswers) {
    auto& step = Activity<PaCColorMap>(2);
    EXPECT_EQ(step.Type, ActivityType::PointAndVibrate);
    step.GenerateUI(0);
    EXPECT_TRUE(step.IsInVibrateMode());
    // The toast is read after a frame has passed since the gate asked for it.
    tw->Step();
    EXPECT_EQ(ToastText(), "Touch the motor.");
    ClickAt(B_X, Y, step);  // the answer is not active yet
    EXPECT_EQ(step.CorrectAttempts() + step.IncorrectAttempts(), 0);
    EXPECT_TRUE(Toast().IsVisible());
    ClickAt(BESIDE_X, Y, step);  // hides the instructions
    tw->StepSeconds(0.6);        // the toast slides away
    EXPECT_FALSE(Toast().IsVisible());
    // The same spot gives two results. The first click beside the regions only puts the
    // instructions away; the second counts as a miss and brings up the default text.
    ClickAt(BESIDE_X, Y, step);
    EXPECT_EQ(ToastText(), PaCActivity::DEFAULT_VIBRATE_MISS);
    EXPECT_EQ(step.IncorrectAttempts(), 0);  // the gate counts no attempts
    ClickAt(A_X, Y, step);
    EXPECT_FALSE(step.IsInVibrateMode());
    // The wait lets the miss message slide away and the gate's result message take its place.
    tw->StepSeconds(0.6);
    EXPECT_EQ(ToastText(), "Runs smoothly.");
    EXPECT_GT(Toast().ToastTimeRemaining(), 6.0f);  // the long form
    // The click that did nothing before the gate opened now completes the step.
    ClickAt(B_X, Y, step);
    EXPECT_TRUE(step.IsCompleted());

    // The next question arms the gate again.
    step.DestroyUI();
    // This generates question 0 again, the only one in the document, so an opened gate is not
    // remembered once DestroyUI() has run.
    step.GenerateUI(0);
    EXPECT_TRUE(step.IsInVibrateMode());
}

TEST_F(PointAndClickTest, GateEnablesTheOptionButtons) {
    auto& step = Activity<PaCActivityButton>(3);
    step.GenerateUI(0);
    ASSERT_EQ(step.Buttons().size(), 2u);
    // Both buttons exist from the start but stay disabled until the red region has been clicked.
    EXPECT_TRUE(step.Buttons()[0]->IsDisabled() && step.Buttons()[1]->IsDisabled());
    ClickAt(A_X, Y, step);
    EXPECT_FALSE(step.Buttons()[0]->IsDisabled() || step.Buttons()[1]->IsDisabled());
    // Index 1 is "No", the wrong option. Only that button is disabled afterwards, so "Yes" can
    // still be picked.
    step.OnClick(1);
    EXPECT_EQ(step.IncorrectAttempts(), 1);
    EXPECT_TRUE(step.Buttons()[1]->IsDisabled());
    step.OnClick(0);
    EXPECT_TRUE(step.IsCompleted());
}

TEST_F(PointAndClickTest, AClickStepWithAVibrateRecordHasNoGateButAnswersTheColour) {
    // The same documents as a PointAndClick node: no gate.
    Write("AllSteps_Nodes.xml",
          "<LessonSection><Nodes><Node type=\"PointAndClick\" instructions=\"v\">"
          "steps/vibrate.xml</Node></Nodes></LessonSection>");
    // Rewriting the node list does not touch the lesson already built. It is packed under a second
    // name and played from there, reusing the step documents from SetUp(); index 0 then means the
    // only step of the new lesson.
    Pack("second");
    ASSERT_TRUE(Play(loading::ModuleProfile("Second", "second")));
    auto& step = Activity<PaCColorMap>(0);
    step.GenerateUI(0);
    EXPECT_FALSE(step.IsInVibrateMode());
    tw->Step();
    EXPECT_FALSE(Toast().IsVisible());
    ClickAt(A_X, Y, step);
    tw->StepSeconds(0.6);
    EXPECT_EQ(ToastText(), "Runs smoothly.");
    ClickAt(BESIDE_X, Y, step);  // a miss outside the gate does nothing
    // The text is still the one from the click on A. Inside the gate the same miss would have
    // replaced it with the default message.
    EXPECT_EQ(ToastText(), "Runs smoothly.");
    ClickAt(B_X, Y, step);
    EXPECT_TRUE(step.IsCompleted());
}

TEST_F(PointAndClickTest, TextOptionsPickTheirTemplateAndRevealTheAnswer) {
    auto& step = Activity<PaCActivityButton>(4);
    EXPECT_TRUE(step.GenerateUIAtStart());
    step.GenerateUI(0);
    std::vector<Object*> options = ActiveChildren(sidePanelLayout);
    ASSERT_EQ(options.size(), 2u);
    // The length decides the template: 24 characters still take the ordinary one, 25 the large
    // one.
    EXPECT_EQ(options[0]->Name(), "TextPaCButton");
    EXPECT_EQ(options[1]->Name(), "TextPaCButtonLarge");
    step.OnClick(0);
    EXPECT_EQ(step.IncorrectAttempts(), 1);
    // Only the wrong option has been clicked so far. Stopping disables both and colours the
    // correct one too, which is how the answer is revealed.
    step.StopInteraction();
    auto* wrong = options[0]->GetComponent<widgets::TextActivityButton>();
    auto* right = options[1]->GetComponent<widgets::TextActivityButton>();
    EXPECT_TRUE(wrong->IsDisabled() && right->IsDisabled());
    EXPECT_EQ(right->Background()->GetColor(), skin::UISkin::Skin().CorrectColor);
    // The label colour is dereferenced, so the skin in use must have one set.
    EXPECT_EQ(right->Label()->GetColor(), *skin::UISkin::Skin().AnswerLabelColor)
        << "the answered option's label stays readable on its answer colour";
    EXPECT_EQ(wrong->Background()->GetColor(), skin::UISkin::Skin().IncorrectColor);

    // The pointers in `options`, `wrong` and `right` belong to the question destroyed here and
    // must not be used below.
    step.DestroyUI();
    step.GenerateUI(1);
    tw->Step();
    EXPECT_TRUE(ActiveChildren(sidePanelLayout).empty());
    // The second set of choices lacks optionsInSidebar, so its options go to the content area with
    // a template of their own and the side panel stays empty.
    std::vector<Object*> left = ActiveChildren(textFlow);
    ASSERT_EQ(left.size(), 3u);
    for (Object* o : left)
        EXPECT_EQ(o->Name(), "TextPaCButtonLeft");
    EXPECT_FLOAT_EQ(left[0]->GetComponent<ui::LayoutElement>()->preferredHeight,
                    widgets::TextActivityButton::LARGE_HEIGHT);  // three options
    step.OnClick(1);  // "Long" is correct in every question that offers it
    EXPECT_TRUE(step.IsCompleted());
}

TEST_F(PointAndClickTest, VideoChoicesWithAWrongSecondVideo) {
    auto& step = Activity<VideoPaC>(5);
    EXPECT_TRUE(step.UsesVideoButtons());
    // The node has the same type as the other click steps, so the type alone does not tell that
    // this one is a VideoPaC.
    EXPECT_EQ(step.Type, ActivityType::PointAndClick);
    ASSERT_TRUE(step.VideoPaths);
    EXPECT_EQ(step.VideoPaths->size(), 3u);
    step.GenerateUI(0);
    EXPECT_TRUE(Prefabs().VideoChoicesBG->IsActiveSelf());
    ASSERT_TRUE(Prefabs().IsSubmitButtonShown());
    // The buttons are taken from the shared prefabs rather than from the step, and are reached by
    // choice order.
    auto& buttons = Prefabs().VideoButtons;

    // Submitting with nothing selected logs an error and costs no attempt.
    Prefabs().OnSubmitButtonDown();
    EXPECT_TRUE(tw->Logs().Contains(engine::LogLevel::Error, VideoPaC::NO_SELECTION_ERROR));
    EXPECT_EQ(step.IncorrectAttempts(), 0);

    // A click only selects the video; the answer is judged when it is submitted.
    buttons[1]->OnClick();
    Prefabs().OnSubmitButtonDown();
    EXPECT_EQ(step.IncorrectAttempts(), 1);
    EXPECT_TRUE(buttons[1]->IsDisabled());
    // After the wrong answer the selection has moved to the first video. The next submit therefore
    // judges button 0 without another click, and that is the correct one.
    EXPECT_TRUE(buttons[0]->IsSelected());
    Prefabs().OnSubmitButtonDown();
    EXPECT_TRUE(step.IsCompleted());

    step.StopInteraction();
    // After stopping, the submit button stays visible but can no longer be pressed; DestroyUI() is
    // what hides it.
    EXPECT_TRUE(Prefabs().IsSubmitButtonShown());
    EXPECT_FALSE(Prefabs().SubmitButton()->IsInteractable());
    EXPECT_TRUE(buttons[0]->IsDisabled() && buttons[2]->IsDisabled());
    step.DestroyUI();
    EXPECT_FALSE(Prefabs().IsSubmitButtonShown());
    EXPECT_FALSE(Prefabs().VideoChoicesBG->IsActiveSelf());
}

TEST_F(PointAndClickTest, PictureOptionsShowTheirImages) {
    auto& step = Activity<PaCActivityButton>(6);
    step.GenerateUI(0);
    std::vector<Object*> options = ActiveChildren(Prefabs().ImageOptionsFlowLayout.Get());
    ASSERT_EQ(options.size(), 2u);
    auto* second = options[1]->GetComponent<widgets::ImageActivityButton>();
    // Both the component and its sprite are checked first, because the next line reads the
    // sprite's name.
    ASSERT_TRUE(second && second->Image()->Sprite());
    // The choice's ImageContent is 2, which counted from zero is the third image of the document.
    EXPECT_EQ(second->Image()->Sprite()->name, "b.png");
    EXPECT_TRUE(sidePanelLayout->IsActiveSelf());  // for the instructions
    step.OnClick(1);
    EXPECT_TRUE(step.IsCompleted());
    // The answered option is disabled on completion, without StopInteraction() having been called.
    EXPECT_TRUE(second->IsDisabled());
}

}  // namespace
}  // namespace cueplay::activities::testing
