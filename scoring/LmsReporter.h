#pragma once

namespace cueplay::engine {
class Component;
}

namespace cueplay::scoring {

class AttemptData;

// What the score manager and the application controller ask of the LMS communicator, which lives
// in a layer above them. The communicator component derives from this and calls
// RegisterAsReporter() in OnCreated once it is the live instance; the registration ends with the
// component or with the world.
class LmsReporter {
  public:
    virtual ~LmsReporter() = default;

    // Reports the attempt's score if the communicator's reporting rule says so.
    virtual void RegisterScore(const AttemptData& attempt) = 0;
    // Writes the current suspend data, once an attempt exists.
    virtual void WriteSuspendData() = 0;

    // The live reporter, or none.
    static LmsReporter* Instance();

  protected:
    // `self` is this reporter as a component (the object that derives from both).
    void RegisterAsReporter(engine::Component* self);
};

}  // namespace cueplay::scoring
