/*
 * Turns a folder scan into a zip archive whose first entry is a JSON manifest. The folder overload
 * scans and passes the asset names it finds to the other overload, which checks names and places,
 * builds the manifest, hands manifest and files to libzip as sources, and lets zip_close do the
 * writing. Until that call returns, the manifest text and the callback given to libzip must stay
 * alive. Failures come back as a PackResult with its text set; once the archive is open, they also
 * discard it.
 */
#include "platform/bundle/BundleWriter.h"

#include <zip.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/bundle/BundleNames.h"

namespace cueplay::bundle {
namespace {

namespace fs = std::filesystem;

PackResult Fail(std::string why) {
    PackResult r;
    r.Error = std::move(why);
    return r;
}

// Pictures are compressed already; deflating them again costs time and saves nothing.
bool IsCompressedImage(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.ends_with(".png") || lower.ends_with(".jpg") || lower.ends_with(".jpeg");
}

// Runs inside zip_close with the pointer registered in Pack. The default Progress is empty, and
// calling an empty std::function throws, hence the test.
void ReportProgress(zip_t*, double fraction, void* user) {
    auto* progress = static_cast<const BundleWriter::Progress*>(user);
    if (*progress)
        (*progress)(fraction);
}

}  // namespace

PackResult BundleWriter::Pack(const fs::path& folder, const fs::path& output, const std::string& name,
                              const Progress& progress) {
    AssetFolder scanned = AssetFolder::Scan(folder);
    std::vector<std::string> assets;
    for (const auto& [asset, path] : scanned.Assets())
        assets.push_back(asset);
    return Pack(scanned, assets, output, name, progress);
}

PackResult BundleWriter::Pack(const AssetFolder& scanned, const std::vector<std::string>& wanted,
                              const fs::path& output, const std::string& name, const Progress& progress) {
    const fs::path& folder = scanned.Folder();
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return Fail("'" + folder.string() + "' is not a folder");
    if (std::string why = BundleNames::Problem(name); !why.empty())
        return Fail("bundle name '" + name + "' is refused: " + why);

    fs::path outFolder = fs::absolute(output, ec).parent_path();
    if (!fs::is_directory(outFolder, ec))
        return Fail("the output folder '" + outFolder.string() + "' does not exist");
    // Climbs from the output's folder to the root, comparing by file identity so that a link or
    // another spelling of the path still matches. Packing /a into /a/b/x.zip tests /a/b, then /a,
    // and is refused. The root is its own parent, so the loop has to stop there itself.
    for (fs::path at = outFolder; !at.empty(); at = at.parent_path()) {
        if (fs::equivalent(at, folder, ec))
            return Fail("the output must not be written inside the folder being packed");
        if (at == at.root_path())
            break;
    }
    // A problem found by the scan refuses the pack even when it concerns a file that is not among
    // the wanted assets.
    if (!scanned.Ok()) {
        std::string why;
        for (const std::string& problem : scanned.Problems())
            why += (why.empty() ? "" : "\n") + problem;
        return Fail(why);
    }

    std::vector<std::string> assets;
    for (const std::string& asset : wanted) {
        if (scanned.Find(asset).empty())
            return Fail("'" + folder.string() + "' holds no file named '" + asset + "'");
        assets.push_back(asset);
    }
    if (assets.empty())
        return Fail("'" + folder.string() + "' holds no files to pack");
    // Sorted, so the manifest and the entry order do not depend on how the caller ordered the
    // list.
    std::sort(assets.begin(), assets.end());

    nlohmann::ordered_json manifest;
    manifest["format"] = BundleNames::FORMAT_VERSION;
    manifest["name"] = name;
    manifest["assets"] = assets;
    std::string manifestText = manifest.dump(2) + "\n";

    int code = 0;
    // libzip writes into a temporary file in the output's folder and renames it at zip_close.
    zip_t* za = zip_open(output.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        PackResult r = Fail("cannot create '" + output.string() + "': " + zip_error_strerror(&error));
        zip_error_fini(&error);
        return r;
    }
    // The message is built before zip_discard, which frees the archive that zip_strerror reads
    // from. A failed zip_close can end here too, since it leaves the archive open.
    auto abandon = [&](const std::string& why) {
        std::string text = why + ": " + zip_strerror(za);
        zip_discard(za);
        return Fail(text);
    };
    // The final 0 leaves the text owned by this function; libzip does not free it.
    zip_source_t* manifestSource = zip_source_buffer(za, manifestText.data(), manifestText.size(), 0);
    if (!manifestSource || zip_file_add(za, BundleNames::MANIFEST, manifestSource, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(manifestSource);
        return abandon("cannot add the manifest");
    }
    for (const std::string& asset : assets) {
        std::string path = (folder / scanned.Find(asset)).string();
        zip_source_t* source = zip_source_file(za, path.c_str(), 0, -1);
        if (!source)
            return abandon("cannot read '" + asset + "'");
        // Without an overwrite flag libzip refuses a name already in the archive, so an asset
        // listed twice fails here. On success the archive owns the source; on failure it is still
        // ours to free.
        zip_int64_t index = zip_file_add(za, asset.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return abandon("cannot add '" + asset + "'");
        }
        if (IsCompressedImage(asset))
            zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    Progress callback = progress;
    zip_register_progress_callback_with_state(za, 0.01, &ReportProgress, nullptr, &callback);
    if (zip_close(za) != 0)
        return abandon("cannot write '" + output.string() + "'");

    PackResult result;
    result.Ok = true;
    result.AssetCount = assets.size();
    result.Bytes = fs::file_size(output, ec);
    return result;
}

}  // namespace cueplay::bundle
