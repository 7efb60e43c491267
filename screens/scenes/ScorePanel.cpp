/*
 * Builds the test results panel: two attempt cards, the number of tries, a breakdown screen that
 * covers them and a pop-up note. The builders only lay out objects with starting texts; the
 * pointers are gathered into one Elements record and given to the ScoreScreenController, which is
 * returned. The back button changes the application state, while the breakdown's close button
 * calls the controller. The breakdown is a child of the panel, so it cannot show while the panel
 * is hidden.
 */
#include "core/AppController.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LinearLayoutGroup.h"
#include "playback/shell/ActivityFeedbackRow.h"
#include "screens/PopupController.h"
#include "screens/ScoreScreenController.h"
#include "screens/scenes/ModulePanels.h"
#include "screens/scenes/Popup.h"
#include "screens/scenes/SceneKit.h"
#include "widgets/CoordsUtils.h"

namespace cueplay::screens {

using namespace kit;
using H = ui::Text::HorizontalAlignment;
using V = ui::Text::VerticalAlignment;
using widgets::CoordsUtils;

namespace {

// The parts of one card that the controller needs later. The objects belong to the scene; these
// are plain pointers to them.
struct AttemptCard {
    ui::Text* score;
    ui::Text* time;
    ui::Text* remark;
    ui::Button* breakdown;
};

// The x is the card's centre, measured from the middle of the parent. With 300-wide cards at -162
// and 162, one spans -312 to -12 and the other 12 to 312, leaving 24 between them.
AttemptCard BuildAttemptCard(engine::World& w, Object* parent, const std::string& name,
                             const std::string& title, float x) {
    Object* card = Box(w, name, parent, {0.5f, 1}, {x, -64}, {300, 250});
    Panel(card);
    Label(Area(w, "Title", card, {0, 1}, {1, 1}, {20, -44}, {-20, -16}), title, 13, palette::INK_MUTED,
          H::Center, V::Middle, true);
    AttemptCard c{};
    c.score = Label(Area(w, "Score", card, {0, 1}, {1, 1}, {20, -112}, {-20, -48}), "0%", 48, palette::INK,
                    H::Center, V::Middle, true);
    c.remark = Label(Area(w, "Remark", card, {0, 1}, {1, 1}, {20, -144}, {-20, -116}), "", 17, palette::INK,
                     H::Center, V::Middle, true);
    // This strip ends 172 below the card's top. The button below starts at 250 - 36 - 36 = 178, so
    // there are 6 units to spare if either is resized.
    c.time = Label(Area(w, "Time", card, {0, 1}, {1, 1}, {20, -172}, {-20, -148}), "Total Time: 0", 13,
                   palette::INK_MUTED, H::Center, V::Middle);
    c.breakdown = FlatButton(w, Box(w, "BreakdownButton", card, {0.5f, 0}, {0, 36}, {180, 36}),
                             "Show answers", 14, palette::OPTION, palette::ACCENT);
    return c;
}

// One breakdown row: the mark of the question's result and its text.
Object* BuildRowTemplate(engine::World& w, Object* parent) {
    Object* row = Box(w, "FeedbackRowTemplate", parent, {0.5f, 0.5f}, {0, 0}, {640, 40});
    Paint(row, palette::OPTION);
    auto* size = row->AddComponent<ui::LayoutElement>();
    // The gap between the preferred and the minimum height lets the column squeeze rows when there
    // are many. Nine rows take 9 x 40 + 8 x 6 = 408 of its 440 units, while ten would need 454.
    size->preferredHeight = 40;
    size->minHeight = 24;
    // The three marks share one place at the row's left end, from 22 to 48, so a row should show
    // just one of them at a time.
    auto mark = [&](const std::string& name, const char* glyph, Shade color) {
        Object* o = Box(w, name, row, {0, 0.5f}, {22, 0}, {26, 26});
        Paint(o, color);
        Label(Fill(w, "Glyph", o), glyph, 15, Color::White(), H::Center, V::Middle, true);
        return o;
    };
    Object* check = mark("CorrectMark", "\xE2\x9C\x93", palette::CORRECT);
    Object* cross = mark("WrongMark", "\xE2\x9C\x95", palette::INCORRECT);
    Object* none = mark("NotAnsweredMark", "\xE2\x80\x93", palette::INK_MUTED);
    // A child of the mark, so it appears and disappears with it. Its offset counts from the mark's
    // right edge: 48 + 564 = 612, which puts its right end 28 short of the row's 640.
    Label(Box(w, "NotAnsweredCaption", none, {1, 0.5f}, {564, 0}, {110, 20}), "Not answered", 12,
          palette::INK_MUTED, H::Right, V::Middle, true);
    ui::Text* text = Label(Area(w, "Text", row, {0, 0}, {1, 1}, {62, 0}, {-124, 0}), "", 14, palette::INK);
    row->AddComponent<playback::ActivityFeedbackRow>()->SetElements(check, cross, text, none);
    // The template itself is never meant to be seen; it only serves as the pattern for the rows.
    row->SetActive(false);
    return row;
}

}  // namespace

ScoreScreenController* BuildScorePanel(engine::World& w, Object* screen,
                                       CertificateScreenController* certificates) {
    Object* panel = Fill(w, "ScoreScreen", screen);
    Paint(panel, palette::BACKDROP, true);
    ui::Button* back = BackBar(w, panel, "ScoreBackButton", "\xE2\x80\xB9 Module", "Test results").back;

    AttemptCard best = BuildAttemptCard(w, panel, "BestAttempt", "BEST ATTEMPT", -162);
    AttemptCard last = BuildAttemptCard(w, panel, "LastAttempt", "LAST ATTEMPT", 162);
    // Both cards are built with a button of the same name, so each gets its own name here to be
    // found by.
    best.breakdown->GetObject()->SetName("BestBreakdownButton");
    last.breakdown->GetObject()->SetName("LastBreakdownButton");
    // On a card of its own, so it reads on whatever background the skin gives the screen.
    Object* triesCard = Box(w, "Tries", panel, {0.5f, 0}, {0, 130}, {260, 40});
    Panel(triesCard);
    Label(Box(w, "TriesCaption", triesCard, {0.5f, 0.5f}, {-26, 0}, {160, 28}), "Attempts so far:", 15,
          palette::INK_MUTED, H::Right, V::Middle);
    ui::Text* tries = Label(Box(w, "NumTries", triesCard, {0.5f, 0.5f}, {80, 0}, {40, 28}), "0", 17,
                            palette::INK, H::Left, V::Middle, true);

    // The breakdown covers the score panel; its rows are made from the template on first use.
    Object* breakdown = Fill(w, "BreakdownScreen", panel);
    Paint(breakdown, palette::BACKDROP, true);
    // The title is left empty because both attempts share this one breakdown screen; the label
    // goes to the controller with the other elements.
    TitleBar breakdownBar = BackBar(w, breakdown, "BreakdownCloseButton", "\xE2\x80\xB9 Results", "");
    ui::Button* closeBreakdown = breakdownBar.back;
    ui::Text* breakdownTitle = breakdownBar.title;
    Object* rows =
        Box(w, "Rows", breakdown, {0.5f, 1}, {0, -CoordsUtils::TOP_BAR_HEIGHT - 16.0f}, {640, 440});
    auto* column = rows->AddComponent<ui::VerticalLayoutGroup>();
    column->SetSpacing(6);
    column->SetChildAlignment(ui::Alignment::UpperCenter);
    column->SetChildControlSize(true, true);
    // Rows are stretched to the column's width but not its height, so a short list stays packed at
    // the top instead of spreading out.
    column->SetChildForceExpand(true, false);
    // The template is kept outside the rows object, so the column does not count it as a row.
    Object* rowTemplate = BuildRowTemplate(w, Fill(w, "Templates", breakdown));

    // A note for the learner the skin may switch on; it opens once per visit of the panel.
    PopupController* popup = BuildPopup(w, panel, "ScorePopup",
                                        "Your result is saved with your training record. Tap Show answers "
                                        "to see each question.");

    // The controller sits on the screen rather than on the panel, so hiding the panel does not
    // deactivate it.
    auto* controller = screen->AddComponent<ScoreScreenController>();
    ScoreScreenController::Elements e;
    e.startScreen = panel;
    e.breakdownScreen = breakdown;
    e.breakdownParent = rows;
    e.popup = popup;
    e.certScreen = certificates;
    e.bestScore = best.score;
    e.bestTime = best.time;
    e.bestRemark = best.remark;
    // No click handler is attached to the two breakdown buttons here; they are only passed to the
    // controller.
    e.bestBreakdownButton = best.breakdown;
    e.lastScore = last.score;
    e.lastTime = last.time;
    e.lastRemark = last.remark;
    e.lastBreakdownButton = last.breakdown;
    e.numTries = tries;
    e.feedbackRowPrefab = rowTemplate;
    e.breakdownTitle = breakdownTitle;
    controller->SetElements(e);

    // The handle is tested at each click, so a press after the controller is gone does nothing.
    engine::Handle<ScoreScreenController> handle(controller);
    closeBreakdown->OnClick.Subscribe([handle] {
        if (handle)
            handle->HideBreakdown();
    });
    back->OnClick.Subscribe(
        [] { core::AppController::Instance().SetAppState(core::AppState::ModuleScreen); });
    return controller;
}

}  // namespace cueplay::screens
