#pragma once

#include <memory>

#include "scoring/AttemptData.h"

namespace cueplay::scoring {

// Owns the attempt of the running test: creates it when the run starts and, when the run ends,
// times it, applies a pass, chooses the best attempt, counts it and hands it to the LMS.
class ScoreManager {
  public:
    // The one score manager of the world, created on first use.
    static ScoreManager& Instance();

    // Begins an attempt of `numQuestions` questions; it also becomes the suspend data's last
    // attempt. An attempt still running is dropped unfinished.
    void StartNewAttempt(int numQuestions);
    // Ends the running attempt; does nothing when none is running.
    void FinishAttempt();

    // The running attempt, or none between attempts.
    const std::shared_ptr<AttemptData>& Attempt() const { return _attempt; }

  private:
    struct Slot;
    ScoreManager() = default;

    float _startTime = 0.0f;
    std::shared_ptr<AttemptData> _attempt;
};

}  // namespace cueplay::scoring
