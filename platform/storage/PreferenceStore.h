#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace cueplay::storage {

// Small key/value settings kept as one JSON object in the config folder ("preferences.json").
// Every change is written at once through TextFile's atomic replace, so nothing set is lost to a
// crash. Never put a secret here: passwords belong in the CredentialStore.
class PreferenceStore {
  public:
    // The store of the current world: ConfigFolder()/preferences.json, read on first use.
    static PreferenceStore& Instance();

    PreferenceStore();  // at the default path
    explicit PreferenceStore(std::filesystem::path file);

    const std::filesystem::path& File() const { return _file; }
    bool HasKey(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& fallback = {}) const;
    int GetInt(const std::string& key, int fallback = 0) const;
    // Each returns whether the store reached the disk; a failure is logged and the value is still
    // kept for this run.
    bool SetString(const std::string& key, const std::string& value);
    bool SetInt(const std::string& key, int value);
    bool DeleteKey(const std::string& key);

  private:
    void Load();
    bool Save();

    std::filesystem::path _file;
    nlohmann::json _values = nlohmann::json::object();
};

}  // namespace cueplay::storage
