#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "playback/shell/ActivityFeedbackRow.h"
#include "scoring/AttemptData.h"
#include "screens/CertificateScreenController.h"
#include "screens/PopupController.h"

namespace cueplay::screens {

// The score panel of the module scene, shown over the start screen after a test run (and from the
// achievements button): the best and the last attempt side by side with score, time and verdict,
// the number of attempts, a per-question breakdown of either, and after a passed test with
// certificates enabled the certificate screen with an invitation to log in.
class ScoreScreenController : public engine::Component {
  public:
    static constexpr const char* CERTIFICATE_INVITATION =
        "You have completed this module! Log in if you would like to receieve a certificate of completion.";

    struct Elements {
        engine::Object* startScreen = nullptr;  // the score panel itself
        engine::Object* breakdownScreen = nullptr;
        engine::Object* breakdownParent = nullptr;
        PopupController* popup = nullptr;  // optional
        CertificateScreenController* certScreen = nullptr;
        ui::Text* bestScore = nullptr;
        ui::Text* bestTime = nullptr;
        ui::Text* bestRemark = nullptr;
        ui::Button* bestBreakdownButton = nullptr;
        ui::Text* lastScore = nullptr;
        ui::Text* lastTime = nullptr;
        ui::Text* lastRemark = nullptr;
        ui::Button* lastBreakdownButton = nullptr;
        ui::Text* numTries = nullptr;
        engine::Object* feedbackRowPrefab = nullptr;  // an inactive object carrying an ActivityFeedbackRow
        ui::Text* breakdownTitle = nullptr;           // optional: whose answers the breakdown shows
        // Whether the pop-up may open; the skin's switch, off until a skin turns it on.
        bool popupsEnabled = false;
    };
    void SetElements(const Elements& elements);

    void ShowScoreScreen();
    void HideScoreScreen();
    void ShowBreakdown(bool lastAttempt);
    void HideBreakdown();

    bool IsShown() const;
    bool IsBreakdownShown() const;
    // The pop-up, when it is open; the back key closes it first.
    PopupController* OpenPopup() const { return _popup && _popup->IsOpen() ? _popup.Get() : nullptr; }
    const std::vector<engine::Handle<playback::ActivityFeedbackRow>>& Rows() const { return _rows; }

    // The verdict of an attempt and the colour it is shown in.
    static void GetRemark(scoring::AttemptData& attempt, std::string& remark, engine::Color& color);

  protected:
    void OnFirstFrame() override;

  private:
    void BuildRows();
    static void ShowAttempt(scoring::AttemptData& attempt, const engine::Handle<ui::Text>& score,
                            const engine::Handle<ui::Text>& time, const engine::Handle<ui::Text>& remark);

    engine::Handle<engine::Object> _startScreen;
    engine::Handle<engine::Object> _breakdownScreen;
    engine::Handle<engine::Object> _breakdownParent;
    engine::Handle<PopupController> _popup;
    engine::Handle<CertificateScreenController> _certScreen;
    engine::Handle<ui::Text> _bestScore, _bestTime, _bestRemark;
    engine::Handle<ui::Button> _bestBreakdownButton;
    engine::Handle<ui::Text> _lastScore, _lastTime, _lastRemark;
    engine::Handle<ui::Button> _lastBreakdownButton;
    engine::Handle<ui::Text> _numTries;
    engine::Handle<engine::Object> _feedbackRowPrefab;
    engine::Handle<ui::Text> _breakdownTitle;
    bool _popupsEnabled = false;
    std::vector<engine::Handle<playback::ActivityFeedbackRow>> _rows;
    bool _rowsBuilt = false;
    bool _hasOpenedPopup = false;
};

}  // namespace cueplay::screens
