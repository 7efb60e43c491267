/*
 * Runs the steps of the check on the player's own components, advancing the world until each
 * request ends or its time is up. Configuration tells the caller whether a login can be tried,
 * ContentHost notes whether the catalogue was read, and Modules relies on a successful Login and
 * compares with the catalogue only if that note is set. Every step prints its findings as it goes.
 * The first fault recorded is kept, so the order of the steps also decides the verdict.
 */
#include "app/LmsCheck.h"

#include <cstdio>
#include <filesystem>

#include "app/WorldRunner.h"
#include "content/loading/ContentAddress.h"
#include "content/loading/ContentLoader.h"
#include "content/loading/NameMatch.h"
#include "core/ConfigCheck.h"
#include "core/ConfigFile.h"
#include "lms/MobileMoodleCommunicator.h"
#include "platform/engine/Application.h"
#include "platform/engine/World.h"
#include "platform/net/HttpRequest.h"

namespace cueplay::app {

namespace {

// Lines after the first are indented by nine spaces, the width of "  FAILED ", so they line up
// under the text. Each search starts behind the line break just handled, which lets the loop end.
void PrintFailure(const std::string& text) {
    std::string indented = text;
    for (size_t at = indented.find('\n'); at != std::string::npos; at = indented.find('\n', at + 1))
        indented.insert(at + 1, "         ");
    std::printf("  FAILED %s\n", indented.c_str());
}

std::string Shown(const std::string& value) {
    return value.empty() ? "(not set)" : value;
}

std::string OneLine(std::string text) {
    for (char& c : text)
        c = c == '\n' ? ' ' : c;
    return text;
}

}  // namespace

LmsCheck::LmsCheck(engine::World& world, core::ConfigFile& config, loading::ContentLoader& content,
                   lms::MobileMoodleCommunicator& communicator, std::string configFile)
    : _world(world),
      _config(config),
      _content(content),
      _communicator(communicator),
      _configFile(std::move(configFile)) {}

void LmsCheck::Fail(Fault who, const std::string& text) {
    PrintFailure(text);
    // Later faults are printed but do not replace the first, since they are often only its
    // consequences.
    if (_fault == Fault::None)
        _fault = who;
}

bool LmsCheck::RunUntil(const std::function<bool()>& done, double seconds) {
    return WorldRunner::RunUntil(_world, done, seconds);
}

// The text is checked for mistakes on its own, while the settings shown come from the component
// that loaded the file. An error in the text sets the fault but does not by itself prevent a
// login: the result depends only on the file being loaded and on a usable site address and a
// course name.
bool LmsCheck::Configuration(const std::string& text) {
    std::printf("Configuration %s\n", _configFile.c_str());
    bool errors = false;
    for (const core::ConfigCheck::Problem& p : core::ConfigCheck::Check(text)) {
        std::string where = _configFile + (p.Line > 0 ? ":" + std::to_string(p.Line) : "");
        std::printf("  %s: %s: %s\n", where.c_str(), p.IsError ? "error" : "warning", p.Message.c_str());
        errors = errors || p.IsError;
    }
    // Set directly and not through Fail, because the problems have already been printed one by
    // one.
    if (errors && _fault == Fault::None)
        _fault = Fault::Configuration;
    if (!_config.IsLoaded()) {
        Fail(Fault::Configuration, _config.LoadError());
        return false;
    }
    std::printf(
        "  content-host-url: %s\n  moodle-url: %s\n  signup-url: %s\n  course-name: %s\n"
        "  certificates: %s\n  instructions: %s\n",
        Shown(_config.ContentHostURL).c_str(), Shown(_config.MoodleURL).c_str(),
        Shown(_config.SignupURL).c_str(), Shown(_config.CourseName).c_str(),
        _config.CertsEnabled ? "enabled" : "disabled", _config.InstructionsEnabled ? "enabled" : "disabled");
    // The content host is left out of this condition, as logging in does not need it.
    return !_config.MoodleURL.empty() && lms::MoodleCommunicator::IsSiteAddress(_config.MoodleURL) &&
           !_config.CourseName.empty();
}

void LmsCheck::ContentHost() {
    std::printf("Content host %s\n", Shown(_config.ContentHostURL).c_str());
    if (_config.ContentHostURL.empty()) {
        Fail(Fault::Configuration, "content-host-url is not set, so the player finds no modules");
        return;
    }
    const std::string& host = _config.ContentHostURL;
    if (!lms::MoodleCommunicator::IsSiteAddress(host) && !loading::ContentAddress::IsLocal(host)) {
        Fail(Fault::Configuration, "content-host-url is no address the player can fetch from (see above)");
        return;
    }
    bool done = false;
    loading::ContentLoadArgs outcome(false);
    // Subscribed before Initialize, so that an answer arriving during that call is not missed.
    int subscription =
        _content.OnInitialized.Subscribe([&](loading::ContentLoader&, const loading::ContentLoadArgs& a) {
            outcome = a;
            done = true;
        });
    _content.Initialize(std::nullopt);
    bool answered = RunUntil([&] { return done; });
    // The handler writes to locals of this method, so it must be gone before they are, above all
    // when time ran out and an answer could still come.
    _content.OnInitialized.Unsubscribe(subscription);
    const std::string catalogue = _config.ContentHostURL + loading::ContentLoader::CATALOGUE_PATH;
    // Silence is put down to the network, while an answer that could not be used is put down to
    // the content host.
    if (!answered) {
        Fail(Fault::Network, "no answer from " + catalogue + " in time");
    } else if (!outcome.Success) {
        Fail(Fault::ContentHost, "the catalogue " + catalogue + " could not be read: " + outcome.Error);
    } else {
        _catalogueRead = true;
        std::printf("  ok: the catalogue lists %zu module%s at bundle version %d\n",
                    _content.ModuleProfiles().size(), _content.ModuleProfiles().size() == 1 ? "" : "s",
                    _content.BundleVersion());
    }
}

bool LmsCheck::Login(const std::string& username, const std::string& password) {
    _username = username;
    std::printf("Login as %s\n", username.c_str());
    engine::RoutineHandle login = _communicator.StartRoutine(_communicator.LoginRoutine(username, password));
    if (!RunUntil([&] { return !login.IsRunning(); })) {
        Fail(Fault::Network, "no answer from the site in time");
        return false;
    }
    // The routine also ends when the login fails, so its end alone proves nothing and the
    // communicator's state is asked.
    if (_communicator.IsLoggedIn()) {
        std::printf("  ok: user id %d, course \"%s\" has id %d\n", _communicator.UserId(),
                    _communicator.CourseName().c_str(), _communicator.CourseId());
        return true;
    }
    const std::optional<lms::LoginTrouble>& trouble = _communicator.LastLoginTrouble();
    // The general finding, kept when the communicator has no details about what went wrong.
    LmsDiagnosis::Finding finding{Fault::Site, _communicator.ErrorString()};
    // A second question to the site, looking for the course by name, helps to tell a wrong name
    // from a missing enrolment.
    if (trouble && trouble->CourseNotFound) {
        std::vector<lms::MoodleCourse> found;
        lms::SiteAnswer answer;
        engine::RoutineHandle search =
            _communicator.StartRoutine(_communicator.SearchCoursesRoutine(_config.CourseName, found, answer));
        // Tells an empty list the site really gave from one left empty because the search failed
        // or timed out; only the former says anything about the course.
        bool searched =
            RunUntil([&] { return !search.IsRunning(); }) && answer.Is(lms::SiteAnswer::Kind::Answered);
        finding = LmsDiagnosis::CourseNotFound(_config.CourseName, username, trouble->LearnerCourses, found,
                                               searched);
    } else if (trouble) {
        finding = LmsDiagnosis::Explain(*trouble, _config.MoodleURL, _configFile);
    }
    Fail(finding.Who, finding.Text);
    std::printf("  the learner sees: \"%s\"\n", OneLine(_communicator.ErrorString()).c_str());
    return false;
}

bool LmsCheck::BundlePresent(const std::string& bundleName, std::string& why) {
    std::string url = loading::ContentLoader::BundleURL(_config.ContentHostURL, bundleName);
    // A local address is settled by looking for the file, without a request.
    if (loading::ContentAddress::IsLocal(url)) {
        std::filesystem::path file = loading::ContentAddress::LocalPath(url, why);
        std::error_code ec;
        if (!file.empty() && std::filesystem::is_regular_file(file, ec))
            return true;
        why = "no bundle at " + url;
        return false;
    }
    // HEAD asks for the status and headers only, so the bundle itself is not downloaded.
    net::HttpRequest head = net::HttpRequest::Head(url);
    head.Send();
    if (!RunUntil([&] { return head.IsDone(); })) {
        why = "no answer from " + url + " in time";
        return false;
    }
    if (head.IsNetworkError()) {
        why = "no answer from " + url + ": " + head.Error();
        return false;
    }
    // Any status below 400 counts as present; a 404 gives "answered HTTP 404" as the reason.
    if (head.Status() >= 400) {
        why = url + " answered HTTP " + std::to_string(head.Status());
        return false;
    }
    return true;
}

void LmsCheck::Modules() {
    // Held as a separate copy, so the routines run in the loop below cannot change the list while
    // it is being walked.
    const std::vector<loading::Scorm> scorms = _communicator.AvailableModules();
    std::printf("SCORM activities in the course: %zu\n", scorms.size());
    if (scorms.empty()) {
        Fail(Fault::Site, "the course has no SCORM activity, so the player offers no module");
        return;
    }
    // Built once for the failure message, as in "A", "B"; it stays empty when the catalogue was
    // not read or lists nothing.
    std::string offered;
    if (_catalogueRead) {
        for (const loading::ModuleProfile& p : _content.ModuleProfiles())
            offered += (offered.empty() ? "\"" : ", \"") + p.DisplayName + "\"";
    }
    for (const loading::Scorm& scorm : scorms) {
        std::printf("Module \"%s\" (SCORM id %d)\n", scorm.name.c_str(), scorm.id);
        engine::RoutineHandle init = _communicator.StartRoutine(_communicator.InitCourseRoutine(scorm.name));
        std::string lastError;
        // The reason for a failed start is taken from the log: the last error line written while
        // the routine runs. The sink refers to `lastError`, so it is removed before that string
        // goes out of scope.
        int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Error)
                lastError = std::string(text);
        });
        bool ended = RunUntil([&] { return !init.IsRunning(); });
        engine::Log::RemoveSink(sink);
        if (!ended)
            Fail(Fault::Network, "no answer from the site in time");
        else if (!_communicator.CourseInitialized())
            Fail(Fault::Site, lastError);
        else
            std::printf("  ok: SCO id %d, suspend data read\n", _communicator.ScoId());

        // Without a catalogue there is nothing to compare with, and blaming each module for it
        // would only repeat one fault.
        if (!_catalogueRead)
            continue;
        const loading::ModuleProfile* profile = nullptr;
        for (const loading::ModuleProfile& p : _content.ModuleProfiles()) {
            // Letter case is ignored, so "Intro" matches "INTRO", and the first match in the
            // catalogue is used.
            if (loading::NameMatch::EqualsIgnoreCase(p.DisplayName, scorm.name)) {
                profile = &p;
                break;
            }
        }
        if (!profile) {
            Fail(Fault::ContentHost,
                 "the catalogue has no module with this display name, so the player does not offer it" +
                     (offered.empty() ? std::string(" (the catalogue is empty)")
                                      : " (it offers " + offered + ")"));
            continue;
        }
        std::string why;
        if (BundlePresent(profile->BundleName, why))
            std::printf("  ok: bundle '%s' is on the content host\n", profile->BundleName.c_str());
        else
            Fail(Fault::ContentHost, "the module's bundle '" + profile->BundleName + "' is missing: " + why);
    }
}

// Waits at most 30 seconds and ignores the outcome, so results still unsent do not count as a
// fault.
void LmsCheck::FinishSending() {
    RunUntil([&] { return !_communicator.IsSending(); }, 30.0);
}

}  // namespace cueplay::app
