/*
 * Reads the settings file, by download when the read-only folder is an http address and from disk
 * otherwise, and puts each line's value into a public field. The first frame starts the reading,
 * and Reload can start it again after a failure. Each attempt first clears the old error. It then
 * ends either in FinishLoading, which marks the file as loaded and calls the waiting handlers, or
 * with an error text and the flag still false, which is what permits another attempt.
 */
#include "core/ConfigFile.h"

#include <cctype>

#include "core/SimpleWebRequest.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolders.h"
#include "platform/storage/TextFile.h"

namespace cueplay::core {
namespace {

constexpr std::string_view WHITESPACE = " \t\n\v\f\r";

std::string Trim(std::string_view text) {
    size_t first = text.find_first_not_of(WHITESPACE);
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(WHITESPACE);
    return std::string(text.substr(first, last - first + 1));
}

// Leaves `value` untouched when the word is neither true nor false; the caller decides what an
// invalid word means.
bool ParseBool(std::string_view text, bool& value) {
    std::string word = Trim(text);
    for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word == "true" || word == "false") {
        value = word == "true";
        return true;
    }
    return false;
}

bool IsUrl(const std::string& path) {
    return path.starts_with("http://") || path.starts_with("https://");
}

// The lines a text reader returns: like SplitLines, but a final line break ends the last line
// instead of starting an empty one.
std::vector<std::string> ReadLines(std::string_view text) {
    std::vector<std::string> lines = ConfigFile::SplitLines(text);
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

}  // namespace

// The immediate call happens before the id is returned, so a handler run this way cannot yet know
// its own id to unsubscribe with.
int ConfigFile::LoadedEvent::Subscribe(Handler handler) {
    int id = _handlers.Subscribe(handler);
    if (_owner._isLoaded)
        handler(_owner);
    return id;
}

// "a\r\nb\n" gives "a", "b" and an empty line; an empty text gives one empty line, so the result
// is never empty.
std::vector<std::string> ConfigFile::SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        // Steps over the '\n' of a "\r\n" pair, which would otherwise count as a second break and
        // add an empty line, shifting the line numbers that ConfigCheck reports.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines.emplace_back(text.substr(start));
    return lines;
}

void ConfigFile::ReadKVP(std::string_view line, std::string& key, std::string& value) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == line.size() - 1) {
        key.clear();
        value.clear();
        return;
    }
    key = Trim(line.substr(0, colon));
    value = Trim(line.substr(colon + 1));
}

// Must list the same keys as the branches of ParseLine. The download uses it to recognise a
// settings file, and ConfigCheck to accept a key.
bool ConfigFile::IsKnownKey(std::string_view key) {
    for (const char* known : {"content-host-url", "moodle-url", "signup-url", "course-name", "certs-enabled",
                              "instructions-enabled"}) {
        if (key == known)
            return true;
    }
    return false;
}

std::string ConfigFile::FixUrl(const std::string& key, const std::string& value) const {
    // An empty URL stays empty rather than becoming "/", which would read as a valid relative
    // address; whoever needs the setting then sees that it is missing.
    if (value.empty()) {
        engine::Log::Warning("Empty " + key + " value in config file");
        return value;
    }
    return value.back() == '/' ? value : value + "/";
}

// Lines are applied in file order, so a repeated key overwrites the earlier value. A line without
// a key falls through to the last branch, where it is logged and changes no field.
void ConfigFile::ParseLine(std::string_view line) {
    std::string key, value;
    ReadKVP(line, key, value);
    if (key == "content-host-url") {
        ContentHostURL = FixUrl(key, value);
    } else if (key == "moodle-url") {
        MoodleURL = FixUrl(key, value);
    } else if (key == "signup-url") {
        SignupURL = FixUrl(key, value);
    } else if (key == "course-name") {
        CourseName = value;
    } else if (key == "certs-enabled" || key == "instructions-enabled") {
        bool& field = key == "certs-enabled" ? CertsEnabled : InstructionsEnabled;
        if (!ParseBool(value, field)) {
            // An invalid word switches the setting off, even if an earlier line had turned it on.
            field = false;
            engine::Log::Error("Invalid " + key + " value in config file: " + value);
        }
    } else {
        engine::Log::Error("Unrecognized key in config file: " + key);
    }
}

void ConfigFile::OnCreated() {
    ClaimInstance();
}

void ConfigFile::OnFirstFrame() {
    // Only the instance that holds the claim reads; another one would fill its own fields and
    // raise its own event.
    if (Instance() != this)
        return;
    StartReading();
}

// True means that a read was started, not that it succeeded. A read from disk is over by then, so
// IsLoaded and LoadError already tell the result, while a download may still be running.
bool ConfigFile::Reload() {
    if (_isLoaded || _downloading || Instance() != this)
        return false;
    StartReading();
    return true;
}

void ConfigFile::StartReading() {
    _loadError.clear();
    std::string folder = storage::DataFolders::ReadOnlyFolder().string();
    if (IsUrl(folder)) {
        std::string url = folder.ends_with('/') ? folder + FILE_NAME : folder + "/" + FILE_NAME;
        // Must be set before the routine starts, because the routine clears it: in the other
        // order, a download that ended at once would leave the flag set and block Reload for good.
        _downloading = true;
        StartRoutine(DownloadRoutine(std::move(url)));
    } else {
        ReadFromFileSystem((storage::DataFolders::ReadOnlyFolder() / FILE_NAME).string());
    }
}

// Takes the address by value so that the routine owns a copy across its suspension; a reference to
// the caller's string would dangle.
engine::Routine ConfigFile::DownloadRoutine(std::string url) {
    engine::Log::Info("Downloading config file from " + url);
    SimpleWebRequest request = SimpleWebRequest::Get(url);
    co_await request.SendWebRequest();
    // Cleared before the answer is examined, so each of the exits below leaves Reload usable.
    _downloading = false;
    // An error page is not the file: read as one it would leave every setting empty and still
    // count as loaded, so nothing waiting for the file could tell, and nothing would read it again.
    if (request.IsNetworkError() || request.Status() >= 400) {
        engine::Log::Error("Error downloading config file: " + request.Error());
        _loadError = "Could not download the settings (" + std::string(FILE_NAME) + "): " + request.Error();
        co_return;
    }
    // Nor is a page that names no setting at all (a portal's or a proxy's, sent as a success).
    std::vector<std::string> lines = SplitLines(request.Response());
    // The whole answer is examined before a line is applied, so a refused one leaves the fields as
    // they were. One known key is enough to accept it.
    bool namesASetting = false;
    for (const std::string& line : lines) {
        std::string key, value;
        ReadKVP(line, key, value);
        namesASetting = namesASetting || IsKnownKey(key);
    }
    if (!namesASetting) {
        engine::Log::Error("Error downloading config file: the answer names no setting");
        _loadError = "Could not download the settings (" + std::string(FILE_NAME) +
                     "): the answer is not a settings file";
        co_return;
    }
    engine::Log::Info("Config download complete.");
    for (const std::string& line : lines)
        ParseLine(line);
    FinishLoading();
}

// Runs to its end within the call. Unlike a download, the text need not name a setting: a file
// that can be read counts as loaded, even an empty one.
void ConfigFile::ReadFromFileSystem(const std::string& path) {
    engine::Log::Info("Reading config file from filesystem at " + path);
    storage::ReadResult file = storage::TextFile::ReadText(path);
    if (!file.Ok()) {
        std::string why =
            file.Status == storage::ReadResult::Outcome::NotFound ? "file not found: " + path : file.Error;
        engine::Log::Error("Error reading config file: " + why);
        _loadError = "Could not read the settings (" + std::string(FILE_NAME) + "): " + why;
        return;
    }
    for (const std::string& line : ReadLines(file.Text))
        ParseLine(line);
    FinishLoading();
}

void ConfigFile::FinishLoading() {
    // Set before the handlers run, so that one that asks IsLoaded gets true and one that calls
    // Reload is refused.
    _isLoaded = true;
    OnFileLoaded._handlers.Invoke(*this);
}

}  // namespace cueplay::core
