#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bundle/PendingImage.h"
#include "platform/render/Texture.h"

namespace cueplay::bundle {

// A content bundle: a zip archive holding a manifest ("bundle.json": the bundle's name and its
// assets by file name) and the asset files themselves. Opening checks the whole archive, so a
// truncated, corrupt or foreign file yields no bundle and a logged reason instead. Assets are read
// on demand; an asset whose stored bytes are damaged loads as none, with the reason logged.
//
// Main thread only. Every bundle that is open is known to CloseAll().
class Bundle {
  public:
    static std::unique_ptr<Bundle> Open(const std::filesystem::path& file);
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    const std::string& Name() const { return _name; }
    const std::filesystem::path& File() const { return _file; }
    bool IsOpen() const { return _archive != nullptr; }
    // Asset names as the manifest lists them.
    const std::vector<std::string>& AssetNames() const { return _assets; }
    bool Contains(const std::string& asset) const;

    // None when the bundle is closed, the asset is absent or it cannot be read or decoded.
    std::optional<std::string> LoadText(const std::string& asset);
    // PNG or JPEG, decoded to RGBA. Loading the same asset again returns the same texture.
    std::shared_ptr<render::Texture> LoadTexture(const std::string& asset);
    // The same picture decoded on the decoding thread, for one that is read rather than drawn (a
    // colour map): its bytes are read now, and the result is its caller's alone, not kept here, so
    // it lives only as long as the caller needs it. None when the asset cannot be read.
    std::shared_ptr<PendingImage> DecodeTextureAsync(const std::string& asset);
    // The whole texture as one sprite, named like the asset.
    std::shared_ptr<render::Sprite> LoadSprite(const std::string& asset);

    // Closes the archive and drops the bundle's hold on every asset loaded from it; an asset lives
    // on only while something else still holds it. Later loads yield none.
    void Close();
    static void CloseAll();
    static size_t OpenCount();

    // Removes the downloaded bundle files ("*" + suffix, and their unfinished ".part" copies) from
    // `relativeFolder` of the writable data folder. Refuses (false, logged) while any bundle is
    // open, since an open bundle reads from its file.
    static bool ClearCache(const std::string& relativeFolder, const std::string& suffix);

  private:
    Bundle() = default;
    std::optional<std::string> ReadEntry(const std::string& asset);

    std::filesystem::path _file;
    std::string _name;
    std::vector<std::string> _assets;
    std::map<std::string, uint64_t> _entries;  // asset name -> archive index
    void* _archive = nullptr;                  // zip_t*
    std::map<std::string, std::shared_ptr<render::Texture>> _textures;
    std::map<std::string, std::shared_ptr<render::Sprite>> _sprites;
};

}  // namespace cueplay::bundle
