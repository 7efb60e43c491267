#include "scoring/SuspendData.h"

#include <stdexcept>

#include "core/AppController.h"
#include "platform/engine/Event.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "scoring/ProgressMirror.h"
#include "scoring/SuspendDataFormat.h"

namespace cueplay::scoring {
namespace {

constexpr int32_t TESTING_PASSED = 3;

// The current record and the loaded event live with the world, so a new world starts with none.
// The world's controller keeps its progress here from the moment the world has suspend data.
struct SuspendDataState {
    std::shared_ptr<SuspendData> current;
    engine::Event<SuspendData&> loaded;

    SuspendDataState() { ProgressMirror::Install(); }
};

SuspendDataState* FindState() {
    engine::World* world = engine::World::Current();
    return world ? world->FindService<SuspendDataState>() : nullptr;
}

SuspendDataState& State() {
    engine::World* world = engine::World::Current();
    if (!world)
        throw std::logic_error("SuspendData is used without a world");
    return world->Service<SuspendDataState>();
}

}  // namespace

SuspendData* SuspendData::Instance() {
    SuspendDataState* state = FindState();
    return state ? state->current.get() : nullptr;
}

void SuspendData::MakeCurrent(std::shared_ptr<SuspendData> record) {
    State().current = std::move(record);
}

void SuspendData::InitializeDefault() {
    auto record = std::make_shared<SuspendData>();
    // Progress the controller reached before there was a record is not lost.
    if (const core::AppController* app = core::AppController::Existing())
        record->Progress = static_cast<int32_t>(app->GetAppProgress());
    MakeCurrent(std::move(record));
}

std::string SuspendData::Serialize() {
    if (!Instance())
        InitializeDefault();
    return SuspendDataFormat::Encode(*Instance());
}

void SuspendData::Deserialize(std::string_view data) {
    // A record that cannot be read leaves a plain default one, whose progress replaces ours.
    MakeCurrent(std::make_shared<SuspendData>());
    std::string error;
    if (auto record = SuspendDataFormat::Decode(data, &error))
        MakeCurrent(std::make_shared<SuspendData>(std::move(*record)));
    else
        engine::Log::Error("Error deserializing suspend data: " + error);

    SuspendData& current = *Instance();
    if (current.BestAttempt && current.BestAttempt->Passed() && current.Progress < TESTING_PASSED)
        current.Progress = TESTING_PASSED;

    // The stored progress replaces the controller's, lower or not.
    if (core::AppController* app = core::AppController::Existing())
        app->RestoreProgress(static_cast<core::AppProgress>(current.Progress));
    // Handlers may replace the record; each is handed the one that was loaded.
    std::shared_ptr<SuspendData> loaded = State().current;
    State().loaded.Invoke(*loaded);
}

int SuspendData::LoadedEvent::Subscribe(LoadedHandler handler) const {
    SuspendDataState& state = State();
    int id = state.loaded.Subscribe(handler);
    if (std::shared_ptr<SuspendData> current = state.current)
        handler(*current);
    return id;
}

void SuspendData::LoadedEvent::Unsubscribe(int id) const {
    if (SuspendDataState* state = FindState())
        state->loaded.Unsubscribe(id);
}

}  // namespace cueplay::scoring
