#pragma once

#include <chrono>

namespace cueplay::engine {

// Where the frame loop reads the time from: the steady clock in the application, a clock the test
// advances in tests.
class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary fixed origin; never decreases.
    virtual double Now() = 0;
};

class SteadyClock final : public Clock {
  public:
    double Now() override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

class ManualClock final : public Clock {
  public:
    double Now() override { return _now; }
    void Advance(double seconds) { _now += seconds; }

  private:
    double _now = 0.0;
};

}  // namespace cueplay::engine
