/*
 * Fills a score panel from the stored best and last attempts and a breakdown panel from the chosen
 * attempt's responses. SetElements must run before OnFirstFrame, which decides from the
 * application state whether the score panel opens. The breakdown buttons lead to ShowBreakdown,
 * which builds its rows on first use and afterwards only refreshes their results. Attempts come
 * from SuspendData while row texts come from the loaded module, and the two are joined by index
 * alone.
 */
#include "screens/ScoreScreenController.h"

#include "activities/InteractiveActivity.h"
#include "content/loading/modules/Module.h"
#include "core/AppController.h"
#include "core/ConfigFile.h"
#include "platform/engine/World.h"
#include "scoring/SuspendData.h"
#include "skin/base/UISkin.h"

namespace cueplay::screens {

using core::AppController;
using scoring::AttemptData;
using scoring::SuspendData;

void ScoreScreenController::SetElements(const Elements& e) {
    _startScreen = e.startScreen;
    _breakdownScreen = e.breakdownScreen;
    _breakdownParent = e.breakdownParent;
    _popup = e.popup;
    _certScreen = e.certScreen;
    _bestScore = e.bestScore;
    _bestTime = e.bestTime;
    _bestRemark = e.bestRemark;
    _bestBreakdownButton = e.bestBreakdownButton;
    _lastScore = e.lastScore;
    _lastTime = e.lastTime;
    _lastRemark = e.lastRemark;
    _lastBreakdownButton = e.lastBreakdownButton;
    _numTries = e.numTries;
    _feedbackRowPrefab = e.feedbackRowPrefab;
    _breakdownTitle = e.breakdownTitle;
    _popupsEnabled = e.popupsEnabled;
    // Each call subscribes again without dropping earlier handlers, so a second call with the same
    // buttons would run ShowBreakdown twice per click. The handlers hold a handle instead of a raw
    // pointer, so a click after this controller is gone does nothing.
    engine::Handle<ScoreScreenController> self(this);
    auto bind = [self](const engine::Handle<ui::Button>& button, bool lastAttempt) {
        if (button)
            button->OnClick.Subscribe([self, lastAttempt] {
                if (self)
                    self->ShowBreakdown(lastAttempt);
            });
    };
    bind(_bestBreakdownButton, false);
    bind(_lastBreakdownButton, true);
}

void ScoreScreenController::OnFirstFrame() {
    HideBreakdown();
    AppController& app = AppController::Instance();
    if (app.GetAppState() != core::AppState::ScoreScreen) {
        HideScoreScreen();
        return;
    }
    ShowScoreScreen();
    SuspendData* data = SuspendData::Instance();
    core::ConfigFile* config = core::ConfigFile::Instance();
    // The invitation needs a passed last attempt; a passed best one followed by a failed run does
    // not bring it up.
    if (data && data->LastAttempt && data->LastAttempt->Passed() && config && config->CertsEnabled &&
        _certScreen) {
        _certScreen->SetInfoLabel(CERTIFICATE_INVITATION);
        _certScreen->ShowCertificateScreen();
    }
}

bool ScoreScreenController::IsShown() const {
    return _startScreen && _startScreen->IsActiveSelf();
}

bool ScoreScreenController::IsBreakdownShown() const {
    return _breakdownScreen && _breakdownScreen->IsActiveSelf();
}

void ScoreScreenController::GetRemark(AttemptData& attempt, std::string& remark, engine::Color& color) {
    const skin::UITextures& look = skin::UISkin::Skin();
    // The critical failure is tested first, so it decides the remark whatever Passed() would
    // answer.
    if (attempt.FailedCritical()) {
        remark = "Failed Critical Step";
        color = look.IncorrectColor;
    } else if (attempt.Passed()) {
        remark = "Passed!";
        color = look.CorrectColor;
    } else {
        remark = "Failed";
        color = look.IncorrectColor;
    }
}

// Writes one column of the panel; a score of 85 reads "85%". Each label may be missing on its own
// without affecting the others.
void ScoreScreenController::ShowAttempt(AttemptData& attempt, const engine::Handle<ui::Text>& score,
                                        const engine::Handle<ui::Text>& time,
                                        const engine::Handle<ui::Text>& remark) {
    if (score)
        score->SetText(std::to_string(attempt.GetScore()) + "%");
    if (time)
        time->SetText("Total Time: " + attempt.GetTime());
    if (remark) {
        std::string text;
        engine::Color color;
        GetRemark(attempt, text, color);
        remark->SetText(text);
        remark->SetColor(color);
    }
}

void ScoreScreenController::ShowScoreScreen() {
    if (_startScreen)
        _startScreen->SetActive(true);
    // The flag lets the pop-up open once in this controller's life, so showing the panel again
    // does not bring it back.
    if (!_hasOpenedPopup && _popupsEnabled && _popup) {
        _popup->Open();
        _hasOpenedPopup = true;
    }
    SuspendData* data = SuspendData::Instance();
    // The best attempt decides for both columns: without it even a stored last attempt is not
    // shown, the labels fall back to zero and the breakdown buttons are hidden.
    bool haveBest = data && data->BestAttempt;
    if (haveBest) {
        ShowAttempt(*data->BestAttempt, _bestScore, _bestTime, _bestRemark);
        // The best attempt stands in for a last one that a stored record does not hold.
        AttemptData& last = data->LastAttempt ? *data->LastAttempt : *data->BestAttempt;
        ShowAttempt(last, _lastScore, _lastTime, _lastRemark);
    } else {
        for (auto* label : {&_bestScore, &_lastScore})
            if (*label)
                (*label)->SetText("0%");
        for (auto* label : {&_bestTime, &_lastTime})
            if (*label)
                (*label)->SetText("Total Time: 0");
        for (auto* label : {&_bestRemark, &_lastRemark})
            if (*label)
                (*label)->SetText("");
    }
    for (auto* button : {&_bestBreakdownButton, &_lastBreakdownButton})
        if (*button)
            (*button)->GetObject()->SetActive(haveBest);
    if (_numTries)
        _numTries->SetText(std::to_string(data ? data->NumAttempts : 0));
}

void ScoreScreenController::HideScoreScreen() {
    if (_startScreen)
        _startScreen->SetActive(false);
}

void ScoreScreenController::BuildRows() {
    // Set before the checks below, so a call that finds no module, prefab or parent also counts as
    // built and ShowBreakdown does not try again.
    _rowsBuilt = true;
    const std::shared_ptr<loading::Module>& module = AppController::Instance().GetModule();
    if (!module || !_feedbackRowPrefab || !_breakdownParent)
        return;
    for (const auto& activity : module->Activities) {
        // Only interactive activities get a row, so a row's index counts those and not all
        // activities: a plain step followed by two questions gives the questions rows 0 and 1.
        auto* interactive = dynamic_cast<activities::InteractiveActivity*>(activity.get());
        if (!interactive)
            continue;
        engine::Object* object = GetWorld().Clone(_feedbackRowPrefab.Get(), _breakdownParent.Get());
        object->SetActive(true);
        auto* row = object->GetComponent<playback::ActivityFeedbackRow>();
        if (!row)
            continue;
        // A step without a result text of its own is named by its title.
        const std::string& feedback = interactive->Feedback;
        // Text made only of whitespace is blank too: two spaces give npos, so the name is used.
        bool blank = feedback.find_first_not_of(" \t\r\n") == std::string::npos;
        row->Init(blank ? interactive->Name : feedback);
        _rows.emplace_back(row);
    }
}

void ScoreScreenController::ShowBreakdown(bool lastAttempt) {
    if (!_rowsBuilt)
        BuildRows();
    if (_breakdownScreen)
        _breakdownScreen->SetActive(true);
    if (_breakdownTitle)
        _breakdownTitle->SetText(lastAttempt ? "Last attempt" : "Best attempt");
    SuspendData* data = SuspendData::Instance();
    if (!data)
        return;
    // Falls back to the best attempt when no last one is stored, as ShowScoreScreen does, so the
    // breakdown agrees with the score shown in that column.
    const std::shared_ptr<AttemptData>& chosen =
        lastAttempt && data->LastAttempt ? data->LastAttempt : data->BestAttempt;
    if (!chosen)
        return;
    // Rows beyond the responses keep what they showed; responses beyond the rows are not shown.
    for (size_t i = 0; i < chosen->Responses.size() && i < _rows.size(); ++i)
        if (_rows[i])
            _rows[i]->SetResult(chosen->Result(static_cast<int>(i)));
}

void ScoreScreenController::HideBreakdown() {
    if (_breakdownScreen)
        _breakdownScreen->SetActive(false);
}

}  // namespace cueplay::screens
