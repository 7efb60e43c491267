/*
 * Provides the base class for the content-loader tests: it lays out a host's files, starts a world
 * whose configuration points at them and records what the loader reports. A test fills the content
 * folder with PackBundle and WriteCatalogue, calls StartWorld, and then uses Initialize and Load,
 * which step the world until a new event is recorded. The recording vectors belong to the fixture,
 * not to the world, and StartWorld does not clear them, so a test that restarts must clear them or
 * count from their present size.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/loading/BundlesData.h"
#include "content/loading/ContentLoader.h"
#include "core/AppController.h"
#include "core/ConfigFile.h"
#include "devserver/DevServer.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/engine/Application.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/platform/bundle/BundleFixture.h"
#include "tests/support/TestWorld.h"

namespace cueplay::loading::testing {

namespace fs = std::filesystem;
using cueplay::testing::StepUntilAnswered;
using cueplay::testing::TempDataFolders;
using cueplay::testing::TestWorld;

enum class HostKind { Http, Folder };

// The test framework appends this text to the test names, so it has to be unique for each value
// and free of blanks and punctuation.
inline std::string HostName(const ::testing::TestParamInfo<HostKind>& info) {
    return info.param == HostKind::Http ? "Http" : "Folder";
}

// Everything a content-loader test runs against: temporary data folders, a content folder with a
// catalogue and bundles packed from real files, served by the development server over loopback HTTP
// or named by a file:// address, a configuration naming it, and the loader under test.
class LoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Application::SetPlatform(engine::RuntimePlatform::Linux);
        // The host and lesson folders sit beside the writable folder, not inside it, so a test can
        // inspect or empty the device's folder without touching the content.
        content = folders.Writable().parent_path() / "host";
        fs::create_directories(content / "assetbundles");
        lessonSource = folders.Writable().parent_path() / "lesson";
        fs::create_directories(lessonSource);
        bundle::testing::Spit(lessonSource / "AllSteps_Nodes.xml", LESSON);
        bundle::testing::WritePng(lessonSource / "map.png");
    }

    // A bundle named `name` on the host under `fileName` (its name by default).
    void PackBundle(const std::string& name, std::string fileName = {}, uintmax_t paddingBytes = 0) {
        if (fileName.empty())
            fileName = name;
        fs::path source = lessonSource;
        if (paddingBytes > 0) {
            // The padding goes into a copy, so bundles packed later from the plain lesson folder
            // stay small.
            source = lessonSource.parent_path() / ("padded-" + name);
            fs::create_directories(source);
            fs::copy(lessonSource, source, fs::copy_options::overwrite_existing);
            // Random bytes do not compress, so the bundle is as large as asked.
            std::string noise(paddingBytes, '\0');
            // A fixed start value makes the noise the same in every run. It must not be zero,
            // because the shifts and exclusive-ors below would then produce nothing but zeros.
            uint32_t x = 2463534242u;
            for (char& c : noise) {
                x ^= x << 13, x ^= x >> 17, x ^= x << 5;
                c = static_cast<char>(x);
            }
            bundle::testing::Spit(source / "noise.bin", noise);
        }
        // The name inside the bundle and the file's name are separate: PackBundle("valve", "pump")
        // puts a bundle named valve where pump is expected.
        bundle::PackResult packed =
            bundle::BundleWriter::Pack(source, content / "assetbundles" / fileName, name);
        ASSERT_TRUE(packed.Ok) << packed.Error;
    }

    void WriteCatalogue(const std::vector<XMLSchema::ModuleBundleData>& entries, int32_t version) {
        BundlesData data;
        data.Bundles = entries;
        data.BundleVersion = version;
        bundle::testing::Spit(content / "assetbundles" / "bundles_data.xml", data.ToXml());
    }

    // Starts the host and the world: the configuration names `hostUrl` (the content host by
    // default) and the loader is created.
    void StartWorld(HostKind kind, std::string hostUrl = {}) {
        // A given address is used as it stands and starts no server, which is how a test restarts
        // the application against the host already running. Without one, the HTTP kind starts a
        // new server in place of the former.
        if (hostUrl.empty()) {
            if (kind == HostKind::Http) {
                devserver::DevServerOptions options;
                options.ContentDir = content.string();
                server = std::make_unique<devserver::DevServer>(options);
                std::string error;
                ASSERT_TRUE(server->Start(error)) << error;
                hostUrl = server->BaseUrl();
            } else {
                hostUrl = "file://" + content.string() + "/";
            }
        }
        host = hostUrl;
        // The file has to be written before the world is created, because the ConfigFile component
        // reads the address from it.
        bundle::testing::Spit(folders.ReadOnly() / "config.txt", "content-host-url: " + hostUrl + "\n");
        // The new world is built before the assignment destroys an old one. Tests that restart
        // therefore clear tw first, so that two worlds never overlap.
        tw = std::make_unique<TestWorld>();
        tw->World().CreateObject("Config")->AddComponent<core::ConfigFile>();
        loader = tw->World().CreateObject("ContentLoader")->AddComponent<ContentLoader>();
        loader->OnInitialized.Subscribe(
            [this](ContentLoader&, const ContentLoadArgs& a) { initialized.push_back(a); });
        loader->OnContentDownloaded.Subscribe([this](ContentLoader&, const ContentLoadArgs& a) {
            downloaded.push_back(a);
            order.push_back("event");
        });
    }

    bool Initialize(std::optional<std::vector<Scorm>> scorms) {
        // Comparing with the earlier size makes the wait work for repeated calls and also counts
        // an event raised inside the call itself.
        size_t before = initialized.size();
        loader->Initialize(std::move(scorms));
        return StepUntilAnswered(*tw, [&] { return initialized.size() > before; });
    }

    // Requests the module's content and waits for its event.
    bool Load(const ModuleProfile& profile) {
        // A true result means only that an event arrived. A failed download also raises one, so
        // callers must check Success.
        size_t before = downloaded.size();
        loader->LoadModuleContent(
            profile, [this](const ModuleProfile& p) { completed.push_back(p), order.push_back("complete"); },
            [this](float p) { progress.push_back(p); });
        return StepUntilAnswered(*tw, [&] { return downloaded.size() > before; });
    }

    // Returns the first match, or null when there is none. The pointer leads into the loader's own
    // list, so copy the profile if it must outlive a restart.
    const ModuleProfile* Profile(const std::string& bundleName) const {
        for (const ModuleProfile& p : loader->ModuleProfiles())
            if (p.BundleName == bundleName)
                return &p;
        return nullptr;
    }

    fs::path Cached(const std::string& name) const {
        return folders.Writable() / "moduleBundles" / (name + ".assetbundle");
    }
    fs::path VersionFile() const { return folders.Writable() / "moduleBundles" / "versions.txt"; }

    static XMLSchema::ModuleBundleData Entry(std::string display, std::string bundle, std::string type = "",
                                             std::string region = "") {
        return {std::move(display), std::move(bundle), std::move(type), std::move(region)};
    }

    static constexpr const char* LESSON =
        "<LessonSection>\n  <Node type=\"Video\" path=\"intro\"/>\n</LessonSection>\n";

    TempDataFolders folders;
    fs::path content, lessonSource;
    std::string host;
    // Stays null while a test uses only folder hosts or addresses passed in.
    std::unique_ptr<devserver::DevServer> server;
    std::unique_ptr<TestWorld> tw;
    // Owned by the world, so it dangles once tw is reset, until StartWorld sets it again.
    ContentLoader* loader = nullptr;
    std::vector<ContentLoadArgs> initialized, downloaded;
    std::vector<ModuleProfile> completed;
    std::vector<float> progress;
    std::vector<std::string> order;

    void TearDown() override {
        // The world goes first, while the server it talks to and the vectors its subscribers write
        // to still exist.
        tw.reset();
        server.reset();
    }
};

}  // namespace cueplay::loading::testing
