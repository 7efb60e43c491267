#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "scoring/AttemptData.h"

namespace cueplay::scoring {

// The learner's stored state for the current module: progress, attempts and the date of the last
// pass. One current record per world; it is stored in the LMS in the text form of
// SuspendDataFormat.
class SuspendData {
  public:
    using LoadedHandler = std::function<void(SuspendData& sender)>;

    int32_t Progress = 0;  // the AppProgress value
    int32_t NumAttempts = 0;
    std::shared_ptr<AttemptData> BestAttempt;
    std::shared_ptr<AttemptData> LastAttempt;
    int32_t DateOfLastPass = 0;  // Unix seconds (UTC); 0 = never

    // The current record, or none before anything was loaded or initialised.
    static SuspendData* Instance();
    static bool Loaded() { return Instance() != nullptr; }

    // A fresh default record becomes current. Raises no event.
    static void InitializeDefault();
    // The stored text of the current record (a default one is made current first if there is none).
    static std::string Serialize();
    // The record that `data` encodes becomes current (the default one when `data` is empty or cannot
    // be decoded, which is logged), a passed best attempt lifts the progress to TestingPassed, and the
    // loaded event is raised.
    static void Deserialize(std::string_view data);

    // The loaded event. Subscribing while a current record exists also calls the new handler at once,
    // so a late subscriber never misses the state that is already there.
    struct LoadedEvent {
        int Subscribe(LoadedHandler handler) const;
        void Unsubscribe(int id) const;
    };
    static constexpr LoadedEvent OnSusDataLoaded{};

  private:
    static void MakeCurrent(std::shared_ptr<SuspendData> record);
};

}  // namespace cueplay::scoring
