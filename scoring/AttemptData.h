#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cueplay::scoring {

// What the running attempt knows of one question: a question never answered counts as wrong in
// the score, but the score screen tells the two apart.
enum class QuestionResult { NotAnswered, Correct, Wrong };

// One test attempt: the learner's last answer to each question, whether a critical question was
// failed, and how long the attempt took. Only the responses, the cached score and the time are
// stored in the suspend data, so an attempt read back has no critical failure and its score is the
// stored one.
class AttemptData {
  public:
    static constexpr int PASS_SCORE = 80;

    explicit AttemptData(int numQuestions = 0);
    // An attempt as the suspend data stores it.
    static AttemptData FromStored(std::vector<bool> responses, int32_t score, float time);

    // One entry per question, in the order of the module's interactive activities.
    std::vector<bool> Responses;

    // Records the answer to question `questionInd` (0-based), replacing an earlier answer. An index
    // outside Responses is the caller's mistake: it is logged and changes nothing; returns false.
    bool RegisterResponse(bool wasCorrect, int questionInd, bool wasCritical);

    // Whether question `questionInd` has a response. Which questions went unanswered is not stored,
    // so an attempt read back from the suspend data counts every question as answered (its false
    // entries read as wrong, which is how they were scored).
    bool IsAnswered(int questionInd) const;
    QuestionResult Result(int questionInd) const;
    int NumAnswered() const;
    int NumCorrect() const;

    // The percentage of correct answers, computed in single precision and truncated (53 of 100 gives
    // 52). Cached until the next response.
    int GetScore();
    bool Passed();
    bool FailedCritical() const { return _failedCritical; }

    void SetTime(float secondsElapsed) { _time = secondsElapsed; }
    float Time() const { return _time; }
    // "mm:ss" of the whole seconds; hours are not shown (3,723 s shows as 02:03).
    std::string GetTime() const;

    // The stored score, as the suspend data writes it (GetScore refreshes it first).
    int32_t CachedScore() const { return _score; }

  private:
    // Not stored, like the critical failure: only the running attempt and the screens after it use it.
    std::vector<bool> _answered;
    bool _failedCritical = false;
    bool _scoreDirty = true;
    int32_t _score = 0;
    float _time = 0.0f;
};

}  // namespace cueplay::scoring
