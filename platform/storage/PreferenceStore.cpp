/*
 * Keeps preferences as one JSON object in memory, loaded at construction and written back whole
 * after a change. Getters read memory only; setters change memory first and then save, so after a
 * failed save they return false while the new value stays readable in this object.
 */
#include "platform/storage/PreferenceStore.h"

#include <system_error>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/storage/DataFolders.h"
#include "platform/storage/TextFile.h"

namespace cueplay::storage {

namespace fs = std::filesystem;

PreferenceStore& PreferenceStore::Instance() {
    return engine::World::Current()->Service<PreferenceStore>();
}

PreferenceStore::PreferenceStore() : PreferenceStore(DataFolders::ConfigFolder() / "preferences.json") {}

PreferenceStore::PreferenceStore(fs::path file) : _file(std::move(file)) {
    Load();
}

void PreferenceStore::Load() {
    ReadResult read = TextFile::ReadText(_file);
    // A file that does not exist yet is the normal first start, so it is not logged.
    if (read.Status == ReadResult::Outcome::NotFound)
        return;
    if (!read.Ok()) {
        engine::Log::Warning("Preferences not read: " + read.Error);
        return;
    }
    // The false argument turns parse exceptions off; malformed text comes back as a discarded
    // value, tested next.
    nlohmann::json parsed = nlohmann::json::parse(read.Text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        // Keep the damaged file for inspection instead of overwriting it with the next change.
        std::error_code ec;
        // The suffix goes after the full name: preferences.json becomes preferences.json.damaged.
        // A failed rename is ignored through ec, and loading still ends without values.
        fs::rename(_file, fs::path(_file).concat(".damaged"), ec);
        engine::Log::Warning("Preferences file " + _file.string() + " is not a JSON object; starting afresh");
        return;
    }
    _values = std::move(parsed);
}

bool PreferenceStore::Save() {
    std::error_code ec;
    fs::create_directories(_file.parent_path(), ec);
    WriteResult written = TextFile::WriteText(_file, _values.dump(2) + "\n");
    if (!written.Ok)
        engine::Log::Error("Preferences not saved: " + written.Error);
    return written.Ok;
}

bool PreferenceStore::HasKey(const std::string& key) const {
    return _values.contains(key);
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& fallback) const {
    auto it = _values.find(key);
    return it != _values.end() && it->is_string() ? it->get<std::string>() : fallback;
}

int PreferenceStore::GetInt(const std::string& key, int fallback) const {
    auto it = _values.find(key);
    // A value of another type counts as absent: a stored 2.5 or "3" gives the fallback.
    return it != _values.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

bool PreferenceStore::SetString(const std::string& key, const std::string& value) {
    _values[key] = value;
    return Save();
}

bool PreferenceStore::SetInt(const std::string& key, int value) {
    _values[key] = value;
    return Save();
}

bool PreferenceStore::DeleteKey(const std::string& key) {
    // Deleting an absent key succeeds without rewriting the file.
    if (_values.erase(key) == 0)
        return true;
    return Save();
}

}  // namespace cueplay::storage
