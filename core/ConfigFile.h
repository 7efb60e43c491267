#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SingleInstance.h"

namespace cueplay::core {

// The deployment settings of one installation, read once from "config.txt" in the read-only data
// folder: `key: value` lines. Fields are empty (or false) until the file has been read; readers
// wait for OnFileLoaded. One live instance that survives scene changes.
class ConfigFile : public engine::SingleInstance<ConfigFile> {
  public:
    static constexpr const char* FILE_NAME = "config.txt";

    std::string ContentHostURL;  // ends in "/" once set
    std::string MoodleURL;       // ends in "/" once set
    std::string SignupURL;       // ends in "/" once set
    std::string CourseName;
    bool CertsEnabled = false;
    bool InstructionsEnabled = false;

    bool IsLoaded() const { return _isLoaded; }
    // Why the file could not be read, for the screen that waits for it; empty while nothing failed.
    const std::string& LoadError() const { return _loadError; }
    // Reads the file again after a failure (the retry of a screen that waits for it); does nothing
    // once it is loaded or while a download is running. Returns whether a read was started.
    bool Reload();

    // Raised once, after the file has been parsed. Subscribing when it is already loaded calls the
    // new handler at once (only that one), so a late subscriber never misses it.
    class LoadedEvent {
      public:
        using Handler = std::function<void(ConfigFile& sender)>;
        explicit LoadedEvent(ConfigFile& owner) : _owner(owner) {}
        int Subscribe(Handler handler);
        void Unsubscribe(int id) { _handlers.Unsubscribe(id); }

      private:
        friend class ConfigFile;
        ConfigFile& _owner;
        engine::Event<ConfigFile&> _handlers;
    };
    LoadedEvent OnFileLoaded{*this};

    ConfigFile() = default;
    ConfigFile(const ConfigFile&) = delete;

    // The lines of `text`, split at "\r\n", "\r" or "\n"; empty lines are kept, so a text that ends
    // in a line break ends in an empty line.
    static std::vector<std::string> SplitLines(std::string_view text);
    // Splits at the first colon and trims both sides. No colon, or a line whose only colon is its
    // last character, gives an empty key and value.
    static void ReadKVP(std::string_view line, std::string& key, std::string& value);

    // One of the six keys of the file (exact letter case).
    static bool IsKnownKey(std::string_view key);

    // Applies one line of the file (also used by the readers below).
    void ParseLine(std::string_view line);

  protected:
    void OnCreated() override;
    void OnFirstFrame() override;

  private:
    engine::Routine DownloadRoutine(std::string url);
    void ReadFromFileSystem(const std::string& path);
    void FinishLoading();
    std::string FixUrl(const std::string& key, const std::string& value) const;

    void StartReading();

    bool _isLoaded = false;
    bool _downloading = false;
    std::string _loadError;
};

}  // namespace cueplay::core
