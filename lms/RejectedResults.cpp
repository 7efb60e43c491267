/*
 * Keeps refused results, each with its error code, message and time, in a JSON file, or in memory
 * when the path is empty. With a file nothing is cached: Read loads it on each call, and Keep
 * loads the list, appends one entry and writes the whole file again. Both go through ReadInto, but
 * only Keep sets an unreadable file aside.
 */
#include "lms/RejectedResults.h"

#include <system_error>

#include "platform/engine/Log.h"
#include "platform/storage/DataFolders.h"
#include "platform/storage/TextFile.h"

namespace cueplay::lms {

using engine::Log;
using Json = nlohmann::json;

RejectedResults::RejectedResults(std::filesystem::path file) : _file(std::move(file)) {}

// The empty path returned when there is no writable folder is what switches an object built with
// it to memory.
std::filesystem::path RejectedResults::DefaultPath() {
    if (storage::DataFolders::WritableFolder().empty())
        return {};
    return storage::DataFolders::Writable(FILE_NAME);
}

// A file that does not exist counts as an empty list and succeeds. On failure `results` may
// already hold the entries before the bad one: with a broken third entry, two have been added.
bool RejectedResults::ReadInto(std::vector<RejectedResult>& results, std::string& why) const {
    storage::ReadResult read = storage::TextFile::ReadText(_file);
    if (read.Status == storage::ReadResult::Outcome::NotFound)
        return true;
    if (!read.Ok()) {
        why = read.Error;
        return false;
    }
    Json stored = Json::parse(read.Text, nullptr, false);
    if (!stored.is_object() || !stored.contains("rejected") || !stored["rejected"].is_array()) {
        why = "not a file of rejected results";
        return false;
    }
    // Unlike the parse above, at() and get() throw when a member is missing or has the wrong type.
    try {
        for (const Json& item : stored["rejected"]) {
            RejectedResult result;
            result.Entry = ResultOutbox::FromJson(item.at("result"));
            result.ErrorCode = item.at("errorcode").get<std::string>();
            result.Message = item.at("message").get<std::string>();
            result.Time = item.at("time").get<int64_t>();
            results.push_back(std::move(result));
        }
    } catch (const Json::exception& e) {
        why = e.what();
        return false;
    }
    return true;
}

std::vector<RejectedResult> RejectedResults::Read() const {
    if (_file.empty())
        return _memory;
    std::vector<RejectedResult> results;
    std::string why;
    // A failure is logged, and the entries read before it are still returned.
    if (!ReadInto(results, why))
        Log::Error("Rejected results file could not be read: " + why);
    return results;
}

bool RejectedResults::Keep(RejectedResult result) {
    if (_file.empty()) {
        _memory.push_back(std::move(result));
        return true;
    }
    std::vector<RejectedResult> results;
    std::string why;
    if (!ReadInto(results, why)) {
        std::filesystem::path aside = _file;
        aside += ".unreadable";
        std::error_code ec;
        std::filesystem::rename(_file, aside, ec);
        Log::Error("Rejected results file could not be read (" + why + "); moved to " + aside.string());
        // Drops entries that ReadInto added before it failed, so the new list starts with the
        // result being kept now.
        results.clear();
    }
    results.push_back(std::move(result));
    Json rejected = Json::array();
    for (const auto& kept : results)
        rejected.push_back({{"result", ResultOutbox::ToJson(kept.Entry)},
                            {"errorcode", kept.ErrorCode},
                            {"message", kept.Message},
                            {"time", kept.Time}});
    // ReadInto does not look at the version, so changing it alone has no effect on reading.
    Json stored = {{"version", 1}, {"rejected", std::move(rejected)}};
    std::error_code ec;
    // The error code is not checked because a missing folder makes the write below fail, and that
    // is reported.
    std::filesystem::create_directories(_file.parent_path(), ec);
    // The replace handler substitutes invalid UTF-8 in a message; by default dump would throw on
    // it and the result would be lost.
    storage::WriteResult written =
        storage::TextFile::WriteText(_file, stored.dump(1, ' ', false, Json::error_handler_t::replace));
    if (!written.Ok) {
        Log::Error("Could not keep a rejected result in " + _file.string() + ": " + written.Error);
        return false;
    }
    return true;
}

}  // namespace cueplay::lms
