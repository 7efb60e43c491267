/*
 * Turns a module profile into a stored, playable module. A request goes to the content loader,
 * whose completion either announces the download or runs BuildModule, depending on the play flag.
 * BuildModule reads the lesson, letters its titles and hands each node to BuildActivity, which
 * reads the documents that kind needs. The helpers report trouble by throwing, and BuildModule
 * alone catches it, so one bad step fails the whole module. The bundle must be open before
 * BuildModule runs, because texts are looked up there by path.
 */
#include "content/loading/modules/ModuleLoader.h"

#include <cctype>
#include <stdexcept>

#include "activities/DaDActivity.h"
#include "activities/ImageSwapActivity.h"
#include "activities/MultiChoiceDaD.h"
#include "activities/MultiChoicePaC.h"
#include "activities/OrderStepsActivity.h"
#include "activities/PaCActivityButton.h"
#include "activities/PaCColorMap.h"
#include "activities/PaHActivity.h"
#include "activities/SliderActivity.h"
#include "activities/VideoActivity.h"
#include "activities/VideoPaC.h"
#include "content/loading/ContentLoader.h"
#include "content/schema/AnotherDragAndDrop.h"
#include "content/schema/AnotherPointAndClick.h"
#include "content/schema/ImageSlider.h"
#include "content/schema/ImageSwap.h"
#include "content/schema/OrderSteps.h"
#include "content/schema/SchemaReader.h"
#include "content/schema/XMLUtils.h"
#include "core/AppController.h"
#include "platform/engine/Log.h"
#include "screens/overlay/ConnectionScreenController.h"

namespace cueplay::loading {

using XMLSchema::AnotherPointAndClick;
using XMLSchema::Node;
using XMLSchema::SchemaReader;
using XMLSchema::XMLUtils;

namespace {

// Ends the build of one module; never leaves this unit.
struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

// Fetches a document's text or throws; `what` is only the label used in the message. A missing
// content loader is reported just like a missing asset, since both leave the pointer null.
std::string LoadText(const std::string& path, const std::string& what) {
    if (XMLUtils::IsBlank(path))
        throw BuildError(what + " names no document");
    auto* loader = ContentLoader::Instance();
    std::shared_ptr<TextAsset> asset = loader ? loader->LoadAsset<TextAsset>(path) : nullptr;
    if (!asset)
        throw BuildError(what + " " + Quote(path) + " is not in the module's bundle");
    return std::move(asset->text);
}

// Loads a step or lesson text and reads it as T, with the profile's type and region applied to its
// tokens. It throws instead of returning null, so callers use the result unchecked. The message
// names T's root element, which shows when a node's type and its document disagree.
template <class T>
std::shared_ptr<T> ReadSchema(const std::string& path, const ModuleProfile& profile,
                              const std::string& what = "step document") {
    std::string text = LoadText(path, what);
    XMLSchema::SchemaRead<T> read = SchemaReader::Read<T>(text, profile.ModuleType, profile.ModuleRegion);
    if (!read.Success)
        throw BuildError(what + " " + Quote(path) + " does not read as <" + std::string(T::XML_NAME) +
                         ">: " + read.Error);
    return std::shared_ptr<T>(std::move(read.Value));
}

// The point-and-click index and the step document it names, with the index's correct answers.
std::shared_ptr<AnotherPointAndClick> ReadPointAndClick(const Node& node, const ModuleProfile& profile) {
    std::string indexText = LoadText(node.path, "point-and-click index");
    try {
        // The index is a plain document: its text is not token-processed.
        xml::Document index = XMLUtils::ReadDocument(indexText);
        // Two documents are involved: the node's path leads to the index, and the index holds the
        // path of the step document.
        std::shared_ptr<AnotherPointAndClick> schema =
            ReadSchema<AnotherPointAndClick>(AnotherPointAndClick::ReadPaC2Path(index), profile);
        // The answers live in the index, not in the step document, so they have to be added before
        // the schema is handed on.
        schema->ReadCorrectAnswers(index);
        return schema;
    } catch (const xml::XmlError& e) {
        // Adds the index path, which the XML error lacks. A BuildError from ReadSchema is not
        // caught here and keeps its own message.
        throw BuildError("point-and-click index " + Quote(node.path) + ": " + e.what());
    }
}

// Chooses the activity class from the document's content, not from the node type. The order
// matters: a video document becomes a VideoPaC even if it also uses activity buttons, and the
// colour map version is what remains when neither test holds.
std::unique_ptr<activities::ActivityBase> BuildPointAndClick(const Node& node, const std::string& name,
                                                             ActivityType type,
                                                             const ModuleProfile& profile) {
    std::shared_ptr<AnotherPointAndClick> schema = ReadPointAndClick(node, profile);
    if (schema->VideoPAC())
        return std::make_unique<activities::VideoPaC>(name, node.name, std::move(schema));
    if (schema->UsesActivityButtons())
        return std::make_unique<activities::PaCActivityButton>(name, node.name, type, std::move(schema));
    return std::make_unique<activities::PaCColorMap>(name, node.name, type, std::move(schema));
}

// An activity of kind T built from a step document of schema S at the node's path.
template <class T, class S>
std::unique_ptr<activities::ActivityBase> BuildFromStep(const Node& node, const std::string& name,
                                                        const ModuleProfile& profile) {
    // T must be constructible from the step title, the node's own name and a shared S.
    return std::make_unique<T>(name, node.name, ReadSchema<S>(node.path, profile));
}

}  // namespace

void ModuleLoader::OnCreated() {
    ClaimInstance();
}

// Returns one title per node, in the same order, so the two lists share an index. Only neighbours
// are compared: "Wash", "Wash", "Dry", "Wash" becomes "Wash A", "Wash B", "Dry", "Wash".
std::vector<std::string> ModuleLoader::LetteredNames(const std::vector<Node>& nodes) {
    std::vector<std::string> names;
    names.reserve(nodes.size());
    int n = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        std::string name = nodes[i].instructions;
        bool runGoesOn = i + 1 < nodes.size() && nodes[i + 1].instructions == nodes[i].instructions;
        // Here n is the position within the current run. The last title of a run no longer matches
        // its successor, so n > 0 is what still gets it a letter.
        if (runGoesOn || n > 0) {
            name += ' ';
            // 97 is ASCII 'a', so n = 0 gives 'A' and n = 1 gives 'B'.
            name += static_cast<char>(std::toupper(97 + n));
            // The end of a run resets the count, so a different run right after it starts at A
            // again.
            n = runGoesOn ? n + 1 : 0;
        }
        names.push_back(std::move(name));
    }
    return names;
}

void ModuleLoader::DownloadModule(const ModuleProfile& profile,
                                  screens::ConnectionScreenController* loadingScreen) {
    RequestContent(profile, loadingScreen, false);
}

void ModuleLoader::PlayModule(const ModuleProfile& profile,
                              screens::ConnectionScreenController* loadingScreen) {
    RequestContent(profile, loadingScreen, true);
}

void ModuleLoader::RequestContent(const ModuleProfile& profile,
                                  screens::ConnectionScreenController* loadingScreen, bool play) {
    auto* loader = ContentLoader::Instance();
    if (!loader) {
        // The request ends here with a log entry; no event is raised.
        engine::Log::Error("No content loader: cannot load module " + profile.DisplayName);
        return;
    }
    // The callbacks hold handles and test them before use, so a loader or screen that is gone by
    // then is passed over. The same test covers a null loadingScreen.
    engine::Handle<ModuleLoader> self(this);
    engine::Handle<screens::ConnectionScreenController> screen(loadingScreen);
    loader->LoadModuleContent(
        profile,
        [self, play](const ModuleProfile& loaded) {
            if (!self)
                return;
            if (!play) {
                self->OnModuleDownloaded.Invoke(*self, ModuleLoadArgs{loaded, true, {}});
                return;
            }
            // The returned module is dropped here, as BuildModule stores it and raises the started
            // or failed event itself.
            self->BuildModule(loaded);
        },
        [screen](float progress) {
            if (screen)
                screen->SetProgress(progress);
        });
}

void ModuleLoader::CancelDownload() {
    if (auto* loader = ContentLoader::Instance())
        loader->CancelDownload();
}

std::shared_ptr<Module> ModuleLoader::BuildModule(const ModuleProfile& profile) {
    core::AppController& app = core::AppController::Instance();
    // The profile is set before anything is read and stays set when the build fails; only the
    // module is cleared then.
    app.SetProfile(std::make_shared<const ModuleProfile>(profile));
    if (XMLUtils::IsBlank(profile.ModuleType))
        engine::Log::Info("Loading untyped module.");
    else
        engine::Log::Info("Loading module of type: " + profile.ModuleType +
                          ", region: " + profile.ModuleRegion);

    std::vector<std::unique_ptr<activities::ActivityBase>> built;
    // Remembers the step being built for the error message. It is null while the lesson document
    // is read, so a failure there names no step. It points into _allSteps, which keeps the nodes
    // alive until the handler has used it.
    const Node* current = nullptr;
    try {
        // Assigned only after a successful read, so a lesson that fails to read leaves the
        // previous one in place.
        _allSteps = ReadSchema<XMLSchema::LessonSection>(LESSON_ASSET, profile, "lesson document");
        const std::vector<Node>& nodes = _allSteps->Nodes;
        std::vector<std::string> names = LetteredNames(nodes);
        for (size_t i = 0; i < nodes.size(); ++i) {
            current = &nodes[i];
            // A null activity is skipped, not an error. After a skip, positions in the built list
            // no longer match those of the lesson nodes, though the names still do.
            if (auto activity = BuildActivity(nodes[i], names[i], profile))
                built.push_back(std::move(activity));
        }
    } catch (const std::exception& e) {
        std::string where =
            current ? " at step " + Quote(current->instructions) + " (" + current->path + ")" : "";
        std::string reason = "Could not build module " + Quote(profile.DisplayName) + where + ": " + e.what();
        engine::Log::Error(reason);
        // Clears any earlier module before listeners hear of the failure, so they cannot pick up
        // the old one.
        app.SetModule(nullptr);
        OnModuleFailed.Invoke(*this, ModuleLoadArgs{profile, false, reason});
        return nullptr;
    }
    auto module = std::make_shared<Module>(profile, std::move(built));
    // Stored before the event, so listeners already find the new module in the application
    // controller.
    app.SetModule(module);
    OnModuleStarted.Invoke(*this, ModuleLoadArgs{profile, true, {}});
    return module;
}

std::unique_ptr<activities::ActivityBase> ModuleLoader::BuildActivity(const Node& node,
                                                                      const std::string& name,
                                                                      const ModuleProfile& profile) {
    ActivityType type = node.GetActivityType();
    switch (type) {
        case ActivityType::PointAndClick:
        case ActivityType::PointAndVibrate:
            return BuildPointAndClick(node, name, type, profile);
        case ActivityType::Video:
            // The path is passed on unread: here it names the video, not a step document.
            return std::make_unique<activities::VideoActivity>(name, node.path);
        case ActivityType::ImageSwap:
            return BuildFromStep<activities::ImageSwapActivity, XMLSchema::ImageSwap>(node, name, profile);
        case ActivityType::OrderSteps:
            return BuildFromStep<activities::OrderStepsActivity, XMLSchema::OrderSteps>(node, name, profile);
        // Nothing is built for this kind. It is logged and left out, and the module still
        // succeeds.
        case ActivityType::Random:
            engine::Log::Error(std::string("Did not construct node of type: ") + ToString(type));
            return nullptr;
        // Reads the same index and step document as plain point-and-click, but has one fixed class
        // whatever the document contains.
        case ActivityType::MultiChoicePointAndClick:
            return std::make_unique<activities::MultiChoicePaC>(name, node.name,
                                                                ReadPointAndClick(node, profile));
        case ActivityType::DragAndDrop:
            return BuildFromStep<activities::DaDActivity, XMLSchema::AnotherDragAndDrop>(node, name, profile);
        case ActivityType::MultiChoiceDragAndDrop:
            return BuildFromStep<activities::MultiChoiceDaD, XMLSchema::AnotherDragAndDrop>(node, name,
                                                                                            profile);
        case ActivityType::Slider:
            return BuildFromStep<activities::SliderActivity, XMLSchema::ImageSlider>(node, name, profile);
        case ActivityType::PointAndHold:
            return BuildFromStep<activities::PaHActivity, XMLSchema::AnotherDragAndDrop>(node, name, profile);
    }
    // Reached only by a value outside the cases above; the throw makes BuildModule fail the
    // module.
    throw BuildError("node type " + std::to_string(static_cast<int>(type)) + " is no activity kind");
}

}  // namespace cueplay::loading
