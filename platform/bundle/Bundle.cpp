/*
 * Opens a zip archive as a bundle of named assets and serves them as text, textures and sprites.
 * Open checks the archive, its manifest and the listed names before handing out a bundle, and maps
 * each asset name to its archive index. Later loads go through ReadEntry, which reads by that
 * index, with caches in front of it for textures and sprites. Close drops the caches and the
 * archive together. A process-wide list of open bundles, filled by Open and emptied by Close, lets
 * CloseAll reach them and ClearCache hold back while one is in use.
 */
#include "platform/bundle/Bundle.h"

#include <zip.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/bundle/BundleNames.h"
#include "platform/bundle/ImageDecoder.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolders.h"

namespace cueplay::bundle {
namespace {

namespace fs = std::filesystem;

// No asset of a training module comes near this; a larger declared size is a damaged or hostile
// archive, and reading it would only exhaust memory.
constexpr zip_uint64_t MAX_ASSET_BYTES = 256ull * 1024 * 1024;

// The pointers do not own the bundles. An entry stays valid because the destructor calls Close,
// which takes the bundle off the list.
std::vector<Bundle*>& OpenBundles() {
    static std::vector<Bundle*> bundles;
    return bundles;
}

zip_t* Archive(void* p) {
    return static_cast<zip_t*>(p);
}

// Only logs; the false it returns is not used by Open, which returns its own null pointer after
// each call.
bool Refuse(const fs::path& file, const std::string& why) {
    engine::Log::Error("Cannot open bundle " + file.string() + ": " + why);
    return false;
}

// Reads one entry whole. Reading on past the declared size makes libzip check the CRC, so
// damaged bytes are reported rather than handed on.
bool ReadIndex(zip_t* za, zip_uint64_t index, std::string& out, std::string& error) {
    zip_stat_t st;
    zip_stat_init(&st);
    // libzip can succeed here without knowing the size, so the valid bits are checked before
    // st.size is used.
    if (zip_stat_index(za, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        error = zip_strerror(za);
        return false;
    }
    // Checked before the buffer is allocated, because the size is only what the archive claims.
    if (st.size > MAX_ASSET_BYTES) {
        error = "entry of " + std::to_string(st.size) + " bytes is larger than any asset may be";
        return false;
    }
    zip_file_t* f = zip_fopen_index(za, index, 0);
    if (!f) {
        error = zip_strerror(za);
        return false;
    }
    out.assign(static_cast<size_t>(st.size), '\0');
    zip_uint64_t got = 0;
    // zip_fread may return fewer bytes than asked for, so reading goes on until the recorded size
    // is reached or a read gives nothing more.
    while (got < st.size) {
        zip_int64_t n = zip_fread(f, out.data() + got, st.size - got);
        if (n <= 0)
            break;
        got += static_cast<zip_uint64_t>(n);
    }
    char extra;
    // For an entry recorded as 10 bytes, the loop collects 10 and this extra read must return 0. A
    // result of 1 means the data goes on, a negative one that the read or the CRC check failed.
    // After a short read, tail is -1 without another attempt.
    zip_int64_t tail = got == st.size ? zip_fread(f, &extra, 1) : -1;
    if (got != st.size || tail != 0) {
        // The text belongs to the open entry, so it is copied before zip_fclose releases it.
        error = tail < 0 && zip_file_strerror(f) ? zip_file_strerror(f)
                                                 : "entry is shorter or longer than recorded";
        zip_fclose(f);
        return false;
    }
    zip_fclose(f);
    return true;
}

// The manifest's format as a message shows it when it is not the one this reader knows, else
// empty. Only the integer itself is accepted: a format written as text, a fraction or a number too
// large for an integer is a damaged or foreign manifest, not an older or newer version of ours.
std::string UnsupportedFormat(const nlohmann::json& manifest) {
    // A missing format is reported as 0 and refused like any other unknown one.
    auto it = manifest.find("format");
    if (it == manifest.end())
        return "0";
    if (it->is_number_integer() && it->get<int64_t>() == BundleNames::FORMAT_VERSION)
        return {};
    constexpr size_t SHOWN = 40;
    // dump keeps the quotes around text, so a format written as a string can be told from a number
    // in the message. The replace handler keeps invalid UTF-8 from throwing, and the length is cut
    // so that a huge value does not flood the log.
    std::string shown = it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return shown.size() > SHOWN ? shown.substr(0, SHOWN) + "..." : shown;
}

}  // namespace

std::unique_ptr<Bundle> Bundle::Open(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        Refuse(file, "no such file");
        return nullptr;
    }
    int code = 0;
    // A consistency check reads the central directory against the local headers, which is what
    // catches a file cut short by an interrupted copy.
    zip_t* za = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        Refuse(file, std::string("not a readable archive (") + zip_error_strerror(&error) + ")");
        zip_error_fini(&error);
        return nullptr;
    }
    std::unique_ptr<Bundle> bundle(new Bundle());
    bundle->_file = file;
    bundle->_archive = za;
    // From here on the bundle owns the archive and is listed as open. Each early return below
    // destroys it, and its destructor discards the archive and takes it off the list, so no
    // separate cleanup is needed.
    OpenBundles().push_back(bundle.get());

    zip_int64_t manifestIndex = zip_name_locate(za, BundleNames::MANIFEST, 0);
    std::string manifestText, error;
    if (manifestIndex < 0) {
        Refuse(file, std::string("it has no ") + BundleNames::MANIFEST);
        return nullptr;
    }
    if (!ReadIndex(za, static_cast<zip_uint64_t>(manifestIndex), manifestText, error)) {
        Refuse(file, std::string(BundleNames::MANIFEST) + " cannot be read: " + error);
        return nullptr;
    }
    nlohmann::json manifest = nlohmann::json::parse(manifestText, nullptr, false);
    // The order matters: contains and the lookups by key come only after the value is known to be
    // an object.
    if (manifest.is_discarded() || !manifest.is_object() || !manifest.contains("name") ||
        !manifest["name"].is_string() || !manifest.contains("assets") || !manifest["assets"].is_array()) {
        Refuse(file, std::string(BundleNames::MANIFEST) + " is not a bundle manifest");
        return nullptr;
    }
    if (std::string format = UnsupportedFormat(manifest); !format.empty()) {
        Refuse(file, "bundle format " + format + " is not supported");
        return nullptr;
    }
    bundle->_name = manifest["name"].get<std::string>();
    // Problem gives an empty text for a usable name and otherwise the reason against it.
    if (std::string why = BundleNames::Problem(bundle->_name); !why.empty()) {
        Refuse(file, "bundle name '" + bundle->_name + "': " + why);
        return nullptr;
    }
    std::set<std::string> seen;
    for (const auto& entry : manifest["assets"]) {
        if (!entry.is_string()) {
            Refuse(file, "an asset name in the manifest is not text");
            return nullptr;
        }
        std::string asset = entry.get<std::string>();
        // The manifest's own name can pass the general name check, so it is refused separately;
        // why is empty then and the message says reserved.
        if (std::string why = BundleNames::Problem(asset); !why.empty() || asset == BundleNames::MANIFEST) {
            Refuse(file, "asset name '" + asset + "': " + (why.empty() ? "reserved" : why));
            return nullptr;
        }
        // insert reports false in second for a name seen before. Without this test _assets would
        // hold the name twice while _entries held it once.
        if (!seen.insert(asset).second) {
            Refuse(file, "asset '" + asset + "' is listed twice");
            return nullptr;
        }
        zip_int64_t index = zip_name_locate(za, asset.c_str(), 0);
        if (index < 0) {
            Refuse(file, "asset '" + asset + "' is listed but missing");
            return nullptr;
        }
        // _assets keeps the manifest's order, and _entries spares later reads the search by name.
        // Archive entries that the manifest does not list are left out of both, so ReadEntry
        // cannot reach them.
        bundle->_assets.push_back(asset);
        bundle->_entries[asset] = static_cast<uint64_t>(index);
    }
    return bundle;
}

Bundle::~Bundle() {
    Close();
}

bool Bundle::Contains(const std::string& asset) const {
    // The names stay in _entries after Close, so finding one does not show that it can still be
    // read.
    return IsOpen() && _entries.count(asset) > 0;
}

// An unknown name or a closed bundle gives nullopt without a log line; a listed entry that fails
// to read is logged. An empty asset is a success and gives an empty string.
std::optional<std::string> Bundle::ReadEntry(const std::string& asset) {
    auto it = _entries.find(asset);
    if (!IsOpen() || it == _entries.end())
        return std::nullopt;
    std::string bytes, error;
    if (!ReadIndex(Archive(_archive), it->second, bytes, error)) {
        engine::Log::Error("Cannot read asset '" + asset + "' of bundle " + _name + ": " + error);
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> Bundle::LoadText(const std::string& asset) {
    return ReadEntry(asset);
}

std::shared_ptr<render::Texture> Bundle::LoadTexture(const std::string& asset) {
    // Repeated loads share one texture until Close. Failures are not remembered, so a later call
    // reads and decodes again.
    if (auto it = _textures.find(asset); it != _textures.end() && IsOpen())
        return it->second;
    std::optional<std::string> bytes = ReadEntry(asset);
    if (!bytes)
        return nullptr;
    std::string error;
    std::shared_ptr<render::Texture> texture = ImageDecoder::Decode(*bytes, asset, error);
    if (!texture) {
        engine::Log::Error("Cannot decode image '" + asset + "' of bundle " + _name + ": " + error);
        return nullptr;
    }
    _textures[asset] = texture;
    return texture;
}

// The archive is read here, during the call, and only the decoding is left to the pending image,
// which takes over the bytes. The result is not put into _textures by this method. Null means that
// the bytes could not be read.
std::shared_ptr<PendingImage> Bundle::DecodeTextureAsync(const std::string& asset) {
    if (auto it = _textures.find(asset); it != _textures.end() && IsOpen())
        return PendingImage::Done(it->second);
    std::optional<std::string> bytes = ReadEntry(asset);
    if (!bytes)
        return nullptr;
    return PendingImage::Start(std::move(*bytes), asset,
                               "Cannot decode image '" + asset + "' of bundle " + _name + ": ");
}

std::shared_ptr<render::Sprite> Bundle::LoadSprite(const std::string& asset) {
    if (auto it = _sprites.find(asset); it != _sprites.end() && IsOpen())
        return it->second;
    // Goes through the texture cache, so the sprite shares its texture with direct LoadTexture
    // calls for the same asset.
    std::shared_ptr<render::Texture> texture = LoadTexture(asset);
    if (!texture)
        return nullptr;
    auto sprite = render::Sprite::Whole(texture);
    sprite->name = asset;
    _sprites[asset] = sprite;
    return sprite;
}

// Can be called again without harm: the caches are empty, the archive pointer is null and the list
// no longer holds the bundle. Textures and sprites already handed out live on through their shared
// pointers.
void Bundle::Close() {
    _sprites.clear();
    _textures.clear();
    if (_archive) {
        // zip_discard releases the archive without trying to write anything back, unlike
        // zip_close.
        zip_discard(Archive(_archive));
        _archive = nullptr;
    }
    std::erase(OpenBundles(), this);
}

void Bundle::CloseAll() {
    // A copy, because Close erases from the list being walked. The bundle objects themselves stay
    // with their owners, closed.
    std::vector<Bundle*> open = OpenBundles();
    for (Bundle* bundle : open)
        bundle->Close();
}

size_t Bundle::OpenCount() {
    return OpenBundles().size();
}

bool Bundle::ClearCache(const std::string& relativeFolder, const std::string& suffix) {
    if (!OpenBundles().empty()) {
        engine::Log::Warning("Bundle cache not cleared: " + std::to_string(OpenBundles().size()) +
                             " bundle(s) still open");
        return false;
    }
    fs::path folder = storage::DataFolders::Writable(relativeFolder);
    // An empty suffix would match every file name in the folder, so it is refused along with a
    // missing data folder.
    if (folder.empty() || suffix.empty())
        return false;
    std::error_code ec;
    // With no such folder there is nothing to clear, which counts as success.
    if (!fs::is_directory(folder, ec))
        return true;
    bool ok = true;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        // With the suffix .pack, both a.pack and a.pack.part match, while a.txt is left alone.
        // Folders below this one are not searched.
        bool ours = name.ends_with(suffix) || name.ends_with(suffix + ".part");
        if (!ours || !entry.is_regular_file())
            continue;
        std::error_code removeError;
        if (!fs::remove(entry.path(), removeError)) {
            engine::Log::Warning("Cannot remove cached bundle " + entry.path().string() + ": " +
                                 removeError.message());
            // One file that cannot be removed does not stop the rest from being cleared; it only
            // turns the result false.
            ok = false;
        }
    }
    // If the folder could not be opened for listing, the loop ran over nothing, and ec keeps that
    // from passing as success.
    return ok && !ec;
}

}  // namespace cueplay::bundle
