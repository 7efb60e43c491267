/*
 * Passes calls from the page to receivers registered by object and method name. Post only queues,
 * under a lock; DeliverPending, run by the Poll stage, empties the queue and runs the first
 * receiver that matches each call. The receiver list has no lock, so Register and Unregister
 * belong on the delivering thread.
 */
#include "platform/web/PageBridge.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace cueplay::web {
namespace {

// Held by the world, so the bridge and its frame stage end with it.
struct BridgeSlot {
    std::unique_ptr<PageBridge> bridge;
    int stageId = 0;
    ~BridgeSlot() {
        if (stageId)
            if (engine::World* world = engine::World::Current())
                world->RemoveStage(stageId);
    }
};

}  // namespace

int PageBridge::Register(const std::string& object, const std::string& method, Receiver receiver) {
    int id = _nextId++;
    _receivers.push_back({id, object, method, std::move(receiver)});
    return id;
}

void PageBridge::Unregister(int id) {
    std::erase_if(_receivers, [id](const Entry& e) { return e.id == id; });
}

void PageBridge::Post(const std::string& object, const std::string& method, const std::string& argument) {
    std::lock_guard lock(_queueMutex);
    _queue.push_back({object, method, argument});
}

size_t PageBridge::DeliverPending() {
    std::vector<Call> calls;
    {
        std::lock_guard lock(_queueMutex);
        // Taking the whole queue at once frees the lock before receivers run, so one of them may
        // call Post; that call waits for the next delivery.
        calls.swap(_queue);
    }
    for (const Call& call : calls) {
        // Look the receiver up per call: an earlier call may have registered or removed one.
        auto it = std::find_if(_receivers.begin(), _receivers.end(), [&](const Entry& e) {
            return e.object == call.object && e.method == call.method;
        });
        if (it == _receivers.end()) {
            engine::Log::Warning("No receiver for the page's call to " + call.object + "." + call.method);
            continue;
        }
        // A copy, as the receiver may unregister itself or register others while it runs, which
        // could destroy or move the stored one.
        Receiver receiver = it->receiver;
        receiver(call.argument);
    }
    return calls.size();
}

PageBridge* PageBridge::Instance() {
    engine::World* world = engine::World::Current();
    if (!world)
        return nullptr;
    BridgeSlot* slot = world->FindService<BridgeSlot>();
    return slot ? slot->bridge.get() : nullptr;
}

void PageBridge::SetInstance(std::unique_ptr<PageBridge> bridge) {
    engine::World* world = engine::World::Current();
    if (!world)
        return;
    BridgeSlot& slot = world->Service<BridgeSlot>();
    slot.bridge = std::move(bridge);
    // The stage is added once and reads the slot each frame, so a later SetInstance swaps the
    // bridge without a second stage.
    if (!slot.stageId)
        slot.stageId = world->AddStage(engine::FrameStage::Poll, [&slot] {
            if (slot.bridge)
                slot.bridge->DeliverPending();
        });
}

}  // namespace cueplay::web
