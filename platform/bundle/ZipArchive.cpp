/*
 * Packs a list of entries into a zip file and unpacks one into a folder, both through libzip. The
 * two directions share one name rule, IsSafeEntryName, applied to every entry before anything
 * touches the disk. Writing builds a ".part" file that takes the output's name only after libzip
 * has closed it without error. Extraction makes two passes over the same open archive: one that
 * only checks and one that only writes. Failures come back as false with a text in `error`.
 */
#include "platform/bundle/ZipArchive.h"

#include <zip.h>

#include <fstream>
#include <memory>
#include <system_error>

namespace cueplay::bundle {
namespace {

namespace fs = std::filesystem;

// Read the text before the archive is discarded, since it belongs to the handle.
std::string ZipError(zip_t* za) {
    const char* text = za ? zip_strerror(za) : nullptr;
    return text ? text : "unknown archive error";
}

}  // namespace

bool ZipArchive::IsSafeEntryName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // The bound includes size() so that the empty part after a trailing "/" is visited too. For
    // "fonts/" the second part starts at 6, where end equals size(), and is accepted; for "a//b"
    // the empty part ends at 2 of 4 and is refused.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        // A trailing "/" names a folder entry; any other empty part is a doubled slash.
        if ((part.empty() && end != name.size()) || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

bool ZipArchive::Write(const fs::path& output, const std::vector<Entry>& entries, std::string& error) {
    for (const Entry& e : entries) {
        // An empty name is refused first, so back() has a character to read. Folder names pass the
        // shared rule but are refused here, because each entry must carry bytes.
        if (!IsSafeEntryName(e.Name) || e.Name.back() == '/') {
            error = "'" + e.Name + "' is not a file name for an archive";
            return false;
        }
    }
    fs::path partial = output;
    partial += ".part";
    std::error_code ec;
    // ZIP_EXCL below refuses an existing file, so a remainder of an interrupted write has to go
    // first.
    fs::remove(partial, ec);
    int code = 0;
    zip_t* za = zip_open(partial.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        error = "cannot create '" + output.string() + "': " + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return false;
    }
    for (const Entry& e : entries) {
        // libzip reads a source only in zip_close, and the buffer form does not copy: `entries`
        // and the named files must stay unchanged until then. Offset 0 with length -1 takes the
        // whole file.
        zip_source_t* source = e.File.empty() ? zip_source_buffer(za, e.Bytes.data(), e.Bytes.size(), 0)
                                              : zip_source_file(za, e.File.c_str(), 0, -1);
        // With ZIP_FL_OVERWRITE a later entry of the same name replaces the earlier one.
        if (!source || zip_file_add(za, e.Name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            error = "cannot add " + e.Name + (e.File.empty() ? "" : " from " + e.File.string()) + ": " +
                    ZipError(za);
            // The archive owns a source only once zip_file_add succeeds, so here it is still ours
            // to free.
            zip_source_free(source);
            zip_discard(za);
            fs::remove(partial, ec);
            return false;
        }
    }
    // Compression and writing happen here, so a missing or unreadable source file can surface this
    // late. A failed close leaves the handle open, hence the discard.
    if (zip_close(za) != 0) {
        error = "cannot write '" + output.string() + "': " + ZipError(za);
        zip_discard(za);
        fs::remove(partial, ec);
        return false;
    }
    fs::rename(partial, output, ec);
    if (ec) {
        error = "cannot write '" + output.string() + "': " + ec.message();
        fs::remove(partial, ec);
        return false;
    }
    return true;
}

bool ZipArchive::Extract(const fs::path& archive, const fs::path& folder, std::string& error,
                         unsigned long long maxBytes) {
    int code = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        error = "'" + archive.string() + "' is not a readable zip archive (" + zip_error_strerror(&ze) + ")";
        zip_error_fini(&ze);
        return false;
    }
    // Discarding releases the handle on every return below without writing to the archive.
    std::unique_ptr<zip_t, void (*)(zip_t*)> hold(za, [](zip_t* z) { zip_discard(z); });
    zip_int64_t count = zip_get_num_entries(za, 0);
    unsigned long long total = 0;
    // Everything is checked before the first byte is written.
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            error = "entry " + std::to_string(i) + " cannot be read: " + ZipError(za);
            return false;
        }
        std::string name = st.name;
        if (!IsSafeEntryName(name)) {
            error = "entry '" + name + "' would be written outside the folder";
            return false;
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // For entries made on Unix the upper 16 bits hold the file mode. A link with mode 0120777,
        // masked with 0170000, leaves 0120000 and is refused.
        if (zip_file_get_external_attributes(za, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0170000) == 0120000) {
            error = "entry '" + name + "' is a symbolic link";
            return false;
        }
        total += st.size;
        if (total > maxBytes) {
            error = "the archive unpacks to more than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make " + folder.string() + ": " + ec.message();
        return false;
    }
    std::string buffer(64 * 1024, '\0');
    for (zip_int64_t i = 0; i < count; ++i) {
        std::string name = zip_get_name(za, static_cast<zip_uint64_t>(i), 0);
        fs::path target = folder / name;
        if (name.back() == '/') {
            fs::create_directories(target, ec);
            continue;
        }
        // An archive need not list its folders, so each file makes its own parents. A failure here
        // shows up when the file is opened.
        fs::create_directories(target.parent_path(), ec);
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!f || !out) {
            error = "cannot unpack " + name + ": " + (f ? "cannot write " + target.string() : ZipError(za));
            if (f)
                zip_fclose(f);
            return false;
        }
        zip_int64_t n = 0;
        while ((n = zip_fread(f, buffer.data(), buffer.size())) > 0)
            out.write(buffer.data(), n);
        bool bad = n < 0;
        zip_fclose(f);
        // Files already unpacked stay in the folder when a later entry fails.
        if (bad || !out) {
            error = "cannot unpack " + name + ": the entry is damaged or the disk is full";
            return false;
        }
    }
    return true;
}

}  // namespace cueplay::bundle
