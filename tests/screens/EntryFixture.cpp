/*
 * Runs the player's entry screens against two local servers: a content host that serves packed
 * module bundles, and a development server that plays the Moodle site. SetUp packs the bundles and
 * starts both; StartPlayer then writes the config and builds a fresh world, and may be called
 * again in the same test to act as a restart. Folders, servers and stored secrets outlive the
 * world, so a later run finds what an earlier one kept. The other helpers find objects by name,
 * press and type as a user would, and step frames until an answer arrives. The hold and cut fields
 * steer the server's handlers while a test runs.
 */
#include "tests/screens/EntryFixture.h"

#include "tests/support/BuildTree.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "content/loading/BundlesData.h"
#include "core/AppController.h"
#include "devserver/Seed.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/engine/Application.h"
#include "platform/engine/World.h"
#include "platform/media/FakeMediaPlayer.h"
#include "platform/media/MediaBackend.h"
#include "platform/render/Renderer.h"
#include "platform/storage/DataFolders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UISystem.h"
#include "screens/overlay/ConnectionScreenController.h"
#include "screens/scenes/EntryScene.h"
#include "screens/scenes/PlayerServices.h"

namespace cueplay::screens::testing {

namespace {

// The user name, password, course name and module names here must match the ones used by the
// helpers and the config below. The password contains a space and characters with a meaning in
// URLs and forms, so a login only works if it is escaped properly.
const char* const SEED = R"json({
  "site": {"name": "Loopback Test Moodle", "services": ["moodle_mobile_app", "certificate"]},
  "users": [{"username": "student1", "password": "Pa55 w/rd+&=%", "fullname": "Sam Student"}],
  "courses": [
    {"shortname": "LOOPSCORM", "fullname": "Loopback SCORM Course", "users": ["student1"],
     "scorms": [{"name": "Valve Basics"},
                {"name": "Pump Module",
                 "scoes": [{"identifier": "ITEM-2", "title": "Pump SCO", "launch": "start.html"}]}]}
  ]
})json";

// A store that outlives the world it is lent to, so a restart finds what the last run kept.
class LentCredentialStore : public storage::CredentialStore {
  public:
    // SetInstance takes ownership of the store it is given, so each world gets its own thin
    // wrapper while the shared store behind it lives on in the fixture.
    explicit LentCredentialStore(std::shared_ptr<storage::FakeCredentialStore> store)
        : _store(std::move(store)) {}
    bool IsAvailable() override { return _store->IsAvailable(); }
    std::optional<std::string> Lookup(const std::string& key) override { return _store->Lookup(key); }
    bool Store(const std::string& key, const std::string& secret) override {
        return _store->Store(key, secret);
    }
    bool Remove(const std::string& key) override { return _store->Remove(key); }

  private:
    std::shared_ptr<storage::FakeCredentialStore> _store;
};

// Reads in binary mode so that bundle bytes arrive unchanged; a file that cannot be opened gives
// an empty string.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A ray often hits a child such as a button's label, so descendants count as the target. No hit at
// all counts as a miss.
bool IsPartOf(const engine::Object* hit, const engine::Object* target) {
    return hit && (hit == target || hit->IsDescendantOf(target));
}

}  // namespace

void EntryTest::SetUp() {
    engine::Application::SetPlatform(engine::RuntimePlatform::Linux);
    configFolder = folders.Writable().parent_path() / "config";
    storage::DataFolders::SetConfigFolder(configFolder);
    secrets = std::make_shared<storage::FakeCredentialStore>();

    fs::path source = cueplay::testing::BuildDir() / "examples" / "returnfilter" / "bundle";
    // A failed assertion ends SetUp early, which is why TearDown cannot count on everything having
    // been created.
    ASSERT_TRUE(fs::is_directory(source)) << source << " is made by the build (cueplay_example_module) in "
                                          << cueplay::testing::BuildDirOrigin();
    content = folders.Writable().parent_path() / "host";
    fs::create_directories(content / "assetbundles");
    loading::BundlesData catalogue;
    catalogue.BundleVersion = 4;
    // The same source is packed under three names. The third is in the catalogue but not in the
    // seeded course, so the two lists differ.
    for (auto [display, bundle] : {std::pair{VALVE, "valvebasics"}, std::pair{PUMP, "pumpmodule"},
                                   std::pair{"Not In The Course", "elsewhere"}}) {
        bundle::PackResult packed =
            bundle::BundleWriter::Pack(source, content / "assetbundles" / bundle, bundle);
        ASSERT_TRUE(packed.Ok) << packed.Error;
        catalogue.Bundles.push_back({display, bundle, "", ""});
    }
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // server can read it.
    std::ofstream(content / "assetbundles" / "bundles_data.xml") << catalogue.ToXml();

    auto& s = contentHost.Server();
    s.Get("/assetbundles/bundles_data.xml", [this](const httplib::Request&, httplib::Response& res) {
        // Runs on a server thread and keeps the request open as long as the test wants. The
        // stopping flag lets it out, so that shutting down does not wait for a held request.
        while (holdCatalogue && !contentHost.stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Read after the wait, so a test can still choose the status while the request is being
        // held.
        res.status = catalogueStatus;
        res.set_content(res.status == 200 ? Slurp(content / "assetbundles" / "bundles_data.xml") : "down",
                        "application/xml");
    });
    s.Get(R"(/assetbundles/([a-z]+))", [this](const httplib::Request& req, httplib::Response& res) {
        // The provider below runs after this handler has returned, so it shares ownership of the
        // bytes instead of referring to a local.
        auto data = std::make_shared<std::string>(Slurp(content / "assetbundles" / req.matches[1].str()));
        res.set_content_provider(data->size(), "application/octet-stream",
                                 [this, data](size_t offset, size_t, httplib::DataSink& sink) {
                                     // The check is made once per chunk of up to 4096 bytes. For a
                                     // large file sent from its start, a holdAt of 5000 lets the
                                     // chunks at 0 and 4096 out and waits at offset 8192.
                                     while (offset >= holdAt && !contentHost.stopping)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                     // Returning false breaks off the transfer, leaving the client
                                     // with fewer bytes than announced. It is tested after the
                                     // hold, so a held download can still be cut.
                                     if (offset >= cutAt || contentHost.stopping)
                                         return false;
                                     // The last chunk is whatever remains: 10000 bytes go out as
                                     // 4096, 4096 and 1808.
                                     size_t n = std::min<size_t>(4096, data->size() - offset);
                                     if (!sink.write(data->data() + offset, n))
                                         return false;
                                     bytesSent += n;
                                     return true;
                                 });
    });
    contentHost.Start();

    devserver::DevServerOptions options;
    options.DatabasePath = (folders.Writable().parent_path() / "site.sqlite").string();
    moodle = std::make_unique<devserver::DevServer>(options);
    std::string error;
    devserver::Seed seed;
    ASSERT_TRUE(devserver::SeedFile::Parse(SEED, seed, error)) << error;
    // Applied before the server starts, so the first request already finds the user and the
    // courses.
    ASSERT_TRUE(moodle->ApplySeed(seed, error)) << error;
    ASSERT_TRUE(moodle->Start(error)) << error;
}

void EntryTest::TearDown() {
    // Lets held requests go before the servers are stopped; their handlers would otherwise still
    // be waiting.
    holdAt = SIZE_MAX;
    holdCatalogue = false;
    StopPlayer();
    contentHost.Stop();
    // Null when SetUp ended at an earlier assertion.
    if (moodle)
        moodle->Stop();
    storage::DataFolders::SetConfigFolder({});
    // Whatever the test did, no log line carries the password.
    for (const auto& entry : logs.Entries())
        EXPECT_EQ(entry.Text.find(PASSWORD), std::string::npos) << entry.Text;
}

void EntryTest::StartPlayer(const std::string& config) {
    // The old world goes first; assigning the new one directly would build it while the old one
    // still existed.
    tw.reset();
    // The caller's lines come after the standard ones, and the file is closed before the new world
    // is made.
    std::ofstream(folders.ReadOnly() / "config.txt")
        << "content-host-url: " << contentHost.Url("/") << "\nmoodle-url: " << moodle->BaseUrl()
        << "\nsignup-url: https://moodle.example.org/login/signup.php\ncourse-name: Loopback SCORM Course\n"
        << config;
    tw = std::make_unique<cueplay::testing::TestWorld>();
    engine::World& w = tw->World();
    w.Screen() = {854, 520};
    // Each start wraps the same store, which is how a remembered login survives a restart.
    storage::CredentialStore::SetInstance(std::make_unique<LentCredentialStore>(secrets));
    media::MediaBackend::Current().CreateMediaPlayer = [](engine::Object& o) -> media::MediaPlayer* {
        return o.AddComponent<media::FakeMediaPlayer>();
    };
    RegisterPlayerScenes(w);
    AddPlayerServices(w, true);
    w.Scenes().LoadSceneAsync(ENTRY_SCENE);
    tw->Step(3);
}

// Gives the first active object of that name, or null when there is none, so tests can use it to
// check presence and absence alike.
engine::Object* EntryTest::Shown(const std::string& name) const {
    engine::Object* found = tw->World().FindActive([&](engine::Object& o) { return o.Name() == name; });
    return found && found->IsActiveInHierarchy() ? found : nullptr;
}

// Matches part of a label's text and skips labels whose component is disabled.
engine::Object* EntryTest::ShownText(const std::string& text) const {
    return tw->World().FindActive([&](engine::Object& o) {
        auto* label = o.GetComponent<ui::Text>();
        return label && label->IsEnabled() && label->GetText().find(text) != std::string::npos;
    });
}

namespace {

// Uses screen corners and not world corners, because the result is fed to the raycast and to
// pointer input.
engine::Vec2 Middle(const engine::Object& o) {
    auto corners = ui::Canvas::ScreenCorners(o);
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

bool OnTopAtItsMiddle(engine::Object& target) {
    ui::Graphic* hit = ui::EventSystem::Raycast(ui::UISystem::Get(), Middle(target));
    return IsPartOf(hit ? hit->GetObject() : nullptr, &target);
}

}  // namespace

// A failed assertion here ends only this helper; the calling test goes on with its next line.
void EntryTest::Press(const std::string& name) {
    engine::Object* target = Shown(name);
    ASSERT_NE(target, nullptr) << name << " is not on screen\n" << tw->DumpTree();
    Press(target);
}

void EntryTest::Press(engine::Object* target) {
    engine::Vec2 middle = Middle(*target);
    // Makes sure a user could really reach the target: if something else lies on top at its
    // middle, the test fails and names what covers it.
    ui::Graphic* hit = ui::EventSystem::Raycast(ui::UISystem::Get(), middle);
    ASSERT_TRUE(IsPartOf(hit ? hit->GetObject() : nullptr, target))
        << target->Path() << " is covered at its middle by "
        << (hit ? hit->GetObject()->Path() : std::string("nothing"));
    tw->Input().PointerMoved(middle);
    tw->Click(middle);
}

std::vector<engine::Object*> EntryTest::Pressables() const {
    std::vector<engine::Object*> out;
    for (ui::Selectable* s : tw->World().FindComponents<ui::Selectable>()) {
        // Other selectables, such as input fields, are left out, and so is a button or toggle
        // covered at its middle.
        bool pressable = dynamic_cast<ui::Button*>(s) || dynamic_cast<ui::Toggle*>(s);
        if (pressable && s->IsInteractive() && OnTopAtItsMiddle(*s->GetObject()))
            out.push_back(s->GetObject());
    }
    return out;
}

void EntryTest::Type(const std::string& field, const std::string& text) {
    // The press gives the field the focus, so the keys go to it; the step afterwards lets the
    // typed text be taken in.
    Press(field);
    ui::UISystem::Get().Renderer().Keys().Type(text);
    tw->Step();
}

void EntryTest::BackKey() {
    tw->Input().EscapePressed();
    tw->Step();
}

std::string EntryTest::TextOf(const std::string& name) const {
    engine::Object* o = Shown(name);
    auto* label = o ? o->GetComponentInChildren<ui::Text>() : nullptr;
    // The placeholder names the missing object, so a failed text comparison explains itself.
    return label ? label->GetText() : std::string("<" + name + " not shown>");
}

bool EntryTest::WaitFor(const std::function<bool()>& done, double seconds) {
    return cueplay::testing::StepUntilAnswered(*tw, done, seconds);
}

void EntryTest::LogIn(const std::string& username, const std::string& password, bool remember) {
    // The entry button is pressed only if it is there, so this also works when the form is already
    // open.
    if (Shown("LoginEntryButton"))
        Press("LoginEntryButton");
    ASSERT_NE(Shown("UsernameField"), nullptr);
    auto* user = Shown("UsernameField")->GetComponent<ui::InputField>();
    auto* pass = Shown("PasswordField")->GetComponent<ui::InputField>();
    // Emptied directly, so that text already in a field does not end up mixed with what is typed.
    user->SetText("");
    pass->SetText("");
    Type("UsernameField", username);
    Type("PasswordField", password);
    auto* toggle = Shown("RememberToggle")->GetComponent<ui::Toggle>();
    // A press flips the toggle, so it is made only when the state differs from the wanted one.
    if (toggle->IsOn() != remember)
        Press("RememberToggle");
    Press("LoginButton");
    // Waits for the end of the attempt and not for success: an error overlay is no longer loading,
    // so a refused login returns here too.
    ASSERT_TRUE(WaitFor([&] { return Lock() == 0 && !OverlayShowsLoading("AccountScreen"); }));
}

void EntryTest::LogInAndOpenCatalogue() {
    LogIn("student1", PASSWORD, false);
    ASSERT_TRUE(WaitFor([&] { return Shown("Module: Valve Basics") != nullptr && Lock() == 0; }))
        << tw->DumpTree();
}

void EntryTest::OpenModule(const std::string& config) {
    StartPlayer(config);
    LogInAndOpenCatalogue();
    // The first press on a module that is not cached downloads it, and a second one opens it.
    // After a restart in the same test the file may already be there, and then one press is
    // enough.
    if (!fs::exists(CachedBundle("valvebasics"))) {
        Press("Module: Valve Basics");
        ASSERT_TRUE(WaitFor([&] { return Lock() == 0 && !OverlayShowsLoading("ModuleSelectionScreen"); }));
    }
    Press("Module: Valve Basics");
    ASSERT_TRUE(WaitFor([&] { return Shown("TrainingButton") != nullptr; })) << tw->DumpTree();
    tw->Step(2);
}

bool EntryTest::OverlayShowsError(const std::string& screen) const {
    engine::Object* o = Shown(screen);
    auto* overlay = o ? o->GetComponentInChildren<ConnectionScreenController>() : nullptr;
    return overlay && overlay->IsErrorShown();
}

// Also false when the screen itself is not shown, so waiting for "not loading" ends as well if the
// player has moved on to another screen.
bool EntryTest::OverlayShowsLoading(const std::string& screen) const {
    engine::Object* o = Shown(screen);
    auto* overlay = o ? o->GetComponentInChildren<ConnectionScreenController>() : nullptr;
    return overlay && overlay->IsLoadingShown();
}

int EntryTest::Lock() const {
    return core::AppController::Instance().LockCount();
}

// The cached file has an extension that the host's file lacks: "valvebasics" is stored as
// "valvebasics.assetbundle".
fs::path EntryTest::CachedBundle(const std::string& bundle) const {
    return folders.Writable() / "moduleBundles" / (bundle + ".assetbundle");
}

fs::path EntryTest::VersionFile() const {
    return folders.Writable() / "moduleBundles" / "versions.txt";
}

// Measures the file on the host and not the cached copy, so it is the full length of a download
// even when one was cut short.
size_t EntryTest::BundleSize(const std::string& bundle) const {
    return fs::file_size(content / "assetbundles" / bundle);
}

}  // namespace cueplay::screens::testing
