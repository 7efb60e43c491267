#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "scoring/AttemptData.h"
#include "scoring/LmsReporter.h"
#include "scoring/SuspendData.h"

namespace cueplay::testing {

// Stands in for the LMS communicator: records what scoring and the application controller ask of
// it, with the suspend data's text at each write.
class FakeLmsReporter : public engine::Component, public scoring::LmsReporter {
  public:
    struct Score {
        int score;
        bool passed;
    };
    std::vector<Score> scores;
    std::vector<scoring::SuspendData> writes;

    void RegisterScore(const scoring::AttemptData& attempt) override {
        scoring::AttemptData copy = attempt;
        scores.push_back({copy.GetScore(), copy.Passed()});
    }
    void WriteSuspendData() override { writes.push_back(*scoring::SuspendData::Instance()); }

  protected:
    void OnCreated() override { RegisterAsReporter(this); }
};

}  // namespace cueplay::testing
