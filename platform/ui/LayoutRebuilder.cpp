/*
 * Decides which layouts must run and runs them. LayoutPass collects the active controllers under a
 * canvas, compares each one's fresh signature with the stored one, and climbs from the changed
 * ones to the outermost group around them. Rebuild then lays out each such subtree, stores the new
 * signatures and clears the dirty flags. MarkLayoutForRebuild only sets flags for the next pass,
 * while ForceRebuildLayoutImmediate goes straight to Rebuild.
 */
#include "platform/ui/LayoutRebuilder.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/LayoutController.h"

namespace cueplay::ui {
namespace {

void Controllers(engine::Object& o, std::vector<LayoutController*>& out) {
    size_t first = out.size();
    for (auto& c : o.Components()) {
        auto* lc = dynamic_cast<LayoutController*>(c.get());
        if (lc && lc->IsEnabled() && !lc->IsPendingDestroy())
            out.push_back(lc);
    }
    // Fitters first: an object's own size is settled before its group places children in it.
    std::stable_partition(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                          [](LayoutController* c) { return !c->IsLayoutGroup(); });
}

bool HasGroup(const engine::Object& o) {
    for (auto& c : o.Components()) {
        auto* lc = dynamic_cast<LayoutController*>(c.get());
        if (lc && lc->IsEnabled() && lc->IsLayoutGroup())
            return true;
    }
    return false;
}

void Collect(engine::Object& o, std::vector<LayoutController*>& out) {
    // A hidden subtree is skipped whole; its controllers keep their dirty flags until a rebuild
    // that finds it active.
    if (!o.IsActiveSelf() || o.IsPendingDestroy())
        return;
    // Parents go in before their children, so in each pass a group has sized its children before
    // their own groups divide that size.
    Controllers(o, out);
    for (size_t i = 0; i < o.ChildCount(); ++i)
        Collect(*o.GetChild(i), out);
}

void Run(const std::vector<LayoutController*>& controllers) {
    // Two full loops rather than both calls per controller: every width in the subtree must be
    // final before the first height is worked out.
    for (LayoutController* c : controllers)
        c->SetLayoutHorizontal();
    for (LayoutController* c : controllers)
        c->SetLayoutVertical();
}

// The outermost object of the chain of nested layout groups the object sits in.
engine::Object& LayoutRoot(engine::Object& o) {
    engine::Object* root = &o;
    // Stops at the first parent without an enabled group, so a plain object between two groups
    // separates their chains.
    while (root->Parent() && HasGroup(*root->Parent()))
        root = root->Parent();
    return *root;
}

}  // namespace

void LayoutRebuilder::Rebuild(engine::Object& root) {
    std::vector<LayoutController*> controllers;
    Collect(root, controllers);
    Run(controllers);
    // What the layout now depends on, to compare against in later passes.
    for (LayoutController* c : controllers) {
        c->_signature.clear();
        c->Signature(c->_signature);
        c->_dirty = false;
    }
}

bool LayoutRebuilder::NeedsRebuild(LayoutController& c, std::vector<double>& scratch) {
    scratch.clear();
    c.Signature(scratch);
    // New controllers start dirty, so they are laid out even before they have a stored signature.
    return c._dirty || scratch != c._signature;
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(engine::Object& rect) {
    // Does not climb to enclosing groups; they notice changed sizes through their signatures at
    // the next pass.
    Rebuild(rect);
}

void LayoutRebuilder::MarkLayoutForRebuild(engine::Object& rect) {
    for (engine::Object* o = &rect; o; o = o->Parent()) {
        std::vector<LayoutController*> controllers;
        Controllers(*o, controllers);
        // Marks the nearest object, from this one upward, that has a controller and stops there;
        // LayoutPass finds the outermost group by itself. With no controller on the way up,
        // nothing is marked.
        if (controllers.empty())
            continue;
        for (LayoutController* c : controllers)
            c->MarkDirty();
        return;
    }
}

void LayoutRebuilder::LayoutPass(engine::Object& canvasRoot) {
    std::vector<LayoutController*> controllers;
    Collect(canvasRoot, controllers);
    std::vector<engine::Handle<engine::Object>> roots;
    std::vector<double> scratch;
    for (LayoutController* c : controllers) {
        if (!NeedsRebuild(*c, scratch))
            continue;
        engine::Object& root = LayoutRoot(*c->GetObject());
        // Roots come in tree order; one inside a root already listed is rebuilt with it.
        bool covered = std::any_of(roots.begin(), roots.end(), [&](auto& h) {
            engine::Object* r = h.Get();
            return r && (r == &root || root.IsDescendantOf(r));
        });
        if (!covered)
            roots.emplace_back(&root);
    }
    for (auto& h : roots) {
        // A handle that no longer resolves is skipped.
        if (engine::Object* r = h.Get())
            Rebuild(*r);
    }
}

}  // namespace cueplay::ui
