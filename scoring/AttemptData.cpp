/*
 * Keeps the answers of one test attempt and derives score, pass mark and time text from them.
 * RegisterResponse writes an answer and marks the cached score stale; GetScore recounts only when
 * it is stale, and Passed builds on GetScore. FromStored instead fills in a finished score and
 * marks it fresh, so it is returned as stored until another response is registered.
 */
#include "scoring/AttemptData.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/engine/Log.h"

namespace cueplay::scoring {

// A negative count gives an empty attempt. _answered can take its size from Responses because
// Responses is declared first and so is initialized first.
AttemptData::AttemptData(int numQuestions)
    : Responses(static_cast<size_t>(std::max(numQuestions, 0)), false), _answered(Responses.size(), false) {}

AttemptData AttemptData::FromStored(std::vector<bool> responses, int32_t score, float time) {
    AttemptData attempt;
    attempt.Responses = std::move(responses);
    attempt._answered.assign(attempt.Responses.size(), true);
    attempt._score = score;
    attempt._time = time;
    attempt._scoreDirty = false;
    return attempt;
}

bool AttemptData::RegisterResponse(bool wasCorrect, int questionInd, bool wasCritical) {
    if (questionInd < 0 || static_cast<size_t>(questionInd) >= Responses.size()) {
        engine::Log::Error("Response for question " + std::to_string(questionInd) +
                           " ignored: the attempt has " + std::to_string(Responses.size()) + " questions");
        return false;
    }
    // This flag stays set: a later correct answer to the same question replaces the response but
    // does not undo the critical failure.
    if (!wasCorrect && wasCritical)
        _failedCritical = true;
    Responses[static_cast<size_t>(questionInd)] = wasCorrect;
    // Responses is public and may have been enlarged from outside, so the answered flags are
    // brought up to its size before the write.
    if (_answered.size() < Responses.size())
        _answered.resize(Responses.size(), false);
    _answered[static_cast<size_t>(questionInd)] = true;
    _scoreDirty = true;
    return true;
}

bool AttemptData::IsAnswered(int questionInd) const {
    // Both sizes are checked because the two vectors can differ in length.
    return questionInd >= 0 && static_cast<size_t>(questionInd) < _answered.size() &&
           static_cast<size_t>(questionInd) < Responses.size() && _answered[static_cast<size_t>(questionInd)];
}

QuestionResult AttemptData::Result(int questionInd) const {
    if (!IsAnswered(questionInd))
        return QuestionResult::NotAnswered;
    return Responses[static_cast<size_t>(questionInd)] ? QuestionResult::Correct : QuestionResult::Wrong;
}

int AttemptData::NumAnswered() const {
    int answered = 0;
    for (size_t i = 0; i < Responses.size(); ++i)
        answered += IsAnswered(static_cast<int>(i)) ? 1 : 0;
    return answered;
}

int AttemptData::NumCorrect() const {
    return static_cast<int>(std::count(Responses.begin(), Responses.end(), true));
}

int AttemptData::GetScore() {
    if (!_scoreDirty)
        return _score;
    int correct = NumCorrect();
    size_t total = Responses.size();
    // Without questions the division would be 0/0, and converting the resulting NaN to an integer
    // is undefined.
    if (total == 0) {
        _score = 0;
    } else {
        // Single precision is part of the rule (stored scores and the LMS's records were made so);
        // the volatile stores keep a compiler with excess float precision from skipping the roundings.
        volatile float ratio = static_cast<float>(correct) / static_cast<float>(total);
        volatile float percent = ratio * 100.0f;
        _score = static_cast<int32_t>(percent);
    }
    _scoreDirty = false;
    return _score;
}

bool AttemptData::Passed() {
    // A critical failure outweighs the score, even at 100. Four of five correct gives 80 and
    // passes; seven of nine gives 77 and does not.
    return !_failedCritical && GetScore() >= PASS_SCORE;
}

std::string AttemptData::GetTime() const {
    // A time that is not a number, negative or beyond the integer range has no sensible display.
    int64_t seconds = 0;
    // The comparison is false for NaN, so that shows as 00:00 like anything below one second.
    // Times past the 32-bit limit are held at 2,147,483,647 s, which shows as 14:07.
    if (_time >= 1.0f)
        seconds = _time < static_cast<float>(std::numeric_limits<int32_t>::max())
                      ? static_cast<int64_t>(_time)
                      : std::numeric_limits<int32_t>::max();
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
    return text;
}

}  // namespace cueplay::scoring
