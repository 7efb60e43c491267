/*
 * Works out and performs the taps for one image-swap step: a right answer that settles the slots
 * from the lowest up, and a wrong swap that helps neither picture. PrepareRight and PrepareWrong
 * only read the activity and keep texts and a pair of slots; GiveRight and GiveWrong then do the
 * tapping through Tap. GiveWrong uses the pair PrepareWrong stored, so that must have succeeded
 * first. GiveRight keeps no plan and reads the board afresh on each pass.
 */
#include "app/SwapAnswerer.h"

#include <algorithm>

#include "activities/ImageSwapActivity.h"
#include "platform/engine/Object.h"

namespace cueplay::app {

SwapAnswerer::SwapAnswerer(const Context& context, activities::ImageSwapActivity& activity)
    : Answerer(context), _activity(activity) {}

bool SwapAnswerer::Ready(int) const {
    return _activity.IsInteractable();
}

// Places count from 0 and pictures from 1: a slot on place 2 wants picture 3. A place of -1 would
// come out as 0, which is why PrepareRight refuses such slots first.
int SwapAnswerer::Wanted(int b) const {
    return _activity.PlaceOf(b) + 1;
}

bool SwapAnswerer::IsLocked(int b) const {
    const auto& fixed = _activity.FixedInds();
    return std::find(fixed.begin(), fixed.end(), b) != fixed.end();
}

// A slot with no entry of its own falls back to the line of the whole step, so a message still
// points somewhere useful.
int SwapAnswerer::SlotLine(int b) const {
    const auto& schema = _activity.GetSchema();
    auto i = static_cast<size_t>(b);
    if (schema.UsesColorMap())
        return i < schema.HitAreas.size() ? schema.HitAreas[i].SourceLine : schema.SourceLine;
    return i < schema.GeneratedSteps.size() ? schema.GeneratedSteps[i].SourceLine : schema.SourceLine;
}

bool SwapAnswerer::PrepareRight(int, Finding& why) {
    const auto& pictures = _activity.ImageInds();
    const int n = static_cast<int>(pictures.size());
    if (n == 0) {
        why = At(_activity.GetSchema().SourceLine, "the step has no pictures to swap");
        return false;
    }
    std::vector<int> wanted;
    for (int b = 0; b < n; ++b) {
        if (_activity.PlaceOf(b) < 0) {
            why = At(SlotLine(b), "slot " + std::to_string(b) +
                                      " stands on no area of the swap map (read 40 units below its middle): "
                                      "no picture is ever right there");
            return false;
        }
        wanted.push_back(Wanted(b));
    }
    // Sorted copies are compared, so order does not matter but repeats do: pictures 2, 3, 1 match
    // wanted 1, 2, 3, while wanted 1, 1, 3 leaves one picture without a place.
    std::vector<int> have(pictures.begin(), pictures.end());
    std::sort(have.begin(), have.end());
    std::sort(wanted.begin(), wanted.end());
    if (have != wanted) {
        why = At(
            _activity.GetSchema().SourceLine,
            "the places the slots stand on do not take the step's pictures one each: they can never all be "
            "right");
        return false;
    }
    _rightText = "every picture swapped onto its place";
    return true;
}

// Takes the first pair of unlocked slots that qualifies. With 2, 3, 1 on slots wanting 1, 2, 3
// there is none, as each swap puts one picture right; with 1, 2, 3 slots 0 and 1 will do.
bool SwapAnswerer::PrepareWrong(int, std::string& none) {
    const auto& pictures = _activity.ImageInds();
    const int n = static_cast<int>(pictures.size());
    for (int a = 0; a < n; ++a) {
        for (int b = a + 1; b < n; ++b) {
            if (IsLocked(a) || IsLocked(b))
                continue;
            if (pictures[static_cast<size_t>(a)] != Wanted(b) &&
                pictures[static_cast<size_t>(b)] != Wanted(a)) {
                _wrong = {a, b};
                _wrongText = "slots " + std::to_string(a) + " and " + std::to_string(b) +
                             " swapped, which puts neither picture on its place";
                return true;
            }
        }
    }
    none = "every swap left puts a picture on its place";
    return false;
}

// A slot out of range or without a button becomes a null object, and the name passed along still
// tells which slot was meant.
engine::Routine SwapAnswerer::Tap(int b) {
    const auto& buttons = _activity.Buttons();
    engine::Object* button =
        b >= 0 && static_cast<size_t>(b) < buttons.size() && buttons[static_cast<size_t>(b)]
            ? buttons[static_cast<size_t>(b)]->GetObject()
            : nullptr;
    co_await ClickObject(button, "the picture on slot " + std::to_string(b));
}

engine::Routine SwapAnswerer::GiveRight(int) {
    // The limit on passes, 10 for four slots, ends the loop even if the board never settles.
    const int n = static_cast<int>(_activity.ImageInds().size());
    // Each pass puts at least one more picture on its place; a picture found on its place is
    // picked and confirmed.
    for (int round = 0; round < 2 * n + 2 && !_trouble && !_activity.IsCompleted(); ++round) {
        int b = 0;
        while (b < n && IsLocked(b))
            ++b;
        if (b >= n || !_activity.IsInteractable())
            break;
        const auto& pictures = _activity.ImageInds();
        const int wanted = Wanted(b);
        if (pictures[static_cast<size_t>(b)] == wanted) {
            co_await Tap(b);
            co_await Tap(b);
            continue;
        }
        // Locked slots are left out, since their pictures must stay. From 2, 3, 1, slot 0 wants
        // picture 1 and finds it on slot 2, giving 1, 3, 2; once slot 0 is locked, slot 1 finds
        // picture 2 there too.
        int s = -1;
        for (int k = 0; k < n; ++k)
            if (k != b && !IsLocked(k) && pictures[static_cast<size_t>(k)] == wanted)
                s = k;
        if (s < 0) {
            NoteTrouble(SlotLine(b),
                        "the picture for slot " + std::to_string(b) + " is nowhere to be swapped in");
            co_return;
        }
        co_await Tap(s);
        co_await Tap(b);
    }
}

engine::Routine SwapAnswerer::GiveWrong(int) {
    co_await Tap(_wrong.first);
    co_await Tap(_wrong.second);
}

VerifyReport::Reveal SwapAnswerer::CheckReveal(int, std::string& note) const {
    const int n = static_cast<int>(_activity.ImageInds().size());
    for (int b = 0; b < n; ++b) {
        if (!_activity.IsCorrect(b)) {
            note = "after the last failure the picture on slot " + std::to_string(b) + " is not on its place";
            return VerifyReport::Reveal::Missing;
        }
    }
    return VerifyReport::Reveal::Shown;
}

}  // namespace cueplay::app
