/*
 * Runs one test attempt at a time against the world's suspend data. Starting an attempt places the
 * same shared object in the record as its last attempt, so what is set on it later shows up there
 * without copying. Finishing goes in a fixed order: time, progress, pass date, best attempt,
 * count, then the report to the LMS, so that what is written at the end holds the whole result.
 */
#include "scoring/ScoreManager.h"

#include <chrono>
#include <stdexcept>
#include <string>

#include "core/AppController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "scoring/LmsReporter.h"
#include "scoring/SuspendData.h"

namespace cueplay::scoring {

struct ScoreManager::Slot {
    // The constructor is private, which std::make_unique could not reach; this nested struct can.
    std::unique_ptr<ScoreManager> manager{new ScoreManager()};
};

ScoreManager& ScoreManager::Instance() {
    engine::World* world = engine::World::Current();
    if (!world)
        throw std::logic_error("ScoreManager is used without a world");
    return *world->Service<Slot>().manager;
}

namespace {

SuspendData& CurrentSuspendData() {
    if (!SuspendData::Instance()) {
        engine::Log::Warning("No suspend data has been loaded; the attempt starts from the default record.");
        SuspendData::InitializeDefault();
    }
    return *SuspendData::Instance();
}

int32_t UnixSecondsNow() {
    using namespace std::chrono;
    return static_cast<int32_t>(duration_cast<seconds>(engine::Time::UtcNow().time_since_epoch()).count());
}

// Unanswered questions are named apart: they count as wrong, and after a run left early or walked
// out of order the log should say why the score is what it is.
void LogSummary(AttemptData& attempt) {
    const int total = static_cast<int>(attempt.Responses.size());
    // With 10 questions, 8 answered and 7 right, the line reads "7 of 10 right, 2 not answered";
    // the middle part is left out at zero.
    const int notAnswered = total - attempt.NumAnswered();
    engine::Log::Info("Test attempt finished: " + std::to_string(attempt.NumCorrect()) + " of " +
                      std::to_string(total) + " right, " +
                      (notAnswered > 0 ? std::to_string(notAnswered) + " not answered, " : "") + "score " +
                      std::to_string(attempt.GetScore()) + (attempt.Passed() ? ", passed" : ", failed"));
}

}  // namespace

void ScoreManager::StartNewAttempt(int numQuestions) {
    _attempt = std::make_shared<AttemptData>(numQuestions);
    _startTime = static_cast<float>(engine::Time::TimeSinceStart());
    CurrentSuspendData().LastAttempt = _attempt;
}

void ScoreManager::FinishAttempt() {
    if (!_attempt)
        return;
    int score = _attempt->GetScore();
    _attempt->SetTime(static_cast<float>(engine::Time::TimeSinceStart()) - _startTime);

    if (_attempt->Passed())
        core::AppController::Instance().SetAppProgress(core::AppProgress::TestingPassed);
    // Fetched after the progress write, which goes through the LMS and may touch the record.
    SuspendData& data = CurrentSuspendData();
    if (_attempt->Passed()) {
        data.DateOfLastPass = UnixSecondsNow();
        engine::Log::Info("Passed attempt, setting date of last pass: " +
                          std::to_string(data.DateOfLastPass));
    }

    const std::shared_ptr<AttemptData>& best = data.BestAttempt;
    // The first attempt is taken whatever its result. After that a tie keeps the older one, and a
    // critical failure never displaces a best without one: 90 with a critical failure loses to 70
    // without. A best that itself failed critically gives way to the newer attempt, even one with
    // a lower score.
    if (!best || (!_attempt->FailedCritical() && score > best->GetScore()) || best->FailedCritical())
        data.BestAttempt = _attempt;
    ++data.NumAttempts;

    if (LmsReporter* reporter = LmsReporter::Instance()) {
        reporter->RegisterScore(*_attempt);
        reporter->WriteSuspendData();
    } else {
        engine::Log::Warning("No LMS communicator: the attempt is kept in the suspend data only.");
    }
    LogSummary(*_attempt);
    // The record still shares the attempt; clearing this pointer makes a second call return at the
    // top.
    _attempt.reset();
}

}  // namespace cueplay::scoring
