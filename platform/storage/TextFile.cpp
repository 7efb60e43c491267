/*
 * Reads whole files as UTF-8 and replaces whole files atomically. ReadText picks the decoding from
 * the byte-order mark and passes bytes without one through as they are. WriteBytes fills a
 * temporary file, syncs it, renames it over the target and then syncs the folder; renaming before
 * the sync could expose a file whose data is not on disk yet. In an Emscripten build WriteText
 * also hands each successful write to BrowserStorage, which a direct WriteBytes call does not.
 */
#include "platform/storage/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#ifdef __EMSCRIPTEN__
#include "platform/storage/BrowserStorage.h"
#endif

namespace cueplay::storage {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(const std::string& what, const fs::path& path, int error) {
    return what + " " + path.string() + ": " + std::strerror(error);
}

// The code point is cut into six-bit groups from the low end, with the length marked in the first
// byte: U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD rather than failing the whole read.
std::string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](size_t i) -> uint32_t {
        auto b0 = static_cast<unsigned char>(bytes[i]);
        auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0);
    };
    // Each unit needs two bytes, so an odd byte at the end is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint32_t u = unit(i);
        // A high surrogate is joined only with a complete low surrogate right after it. Otherwise
        // it falls through to U+FFFD, and the unit that follows is decoded on its own.
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, (u >= 0xD800 && u < 0xE000) ? 0xFFFD : u);
    }
    return out;
}

// write may take only part of the bytes, so the view shrinks by what was taken and the loop goes
// on; an interrupted call is retried. On false, errno still holds the cause for the caller.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

bool TextFile::Exists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

ReadResult TextFile::ReadText(const fs::path& path) {
    ReadResult result;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            result.Status = ReadResult::Outcome::NotFound;
        } else {
            result.Error = ErrnoText("cannot open", path, error);
        }
        return result;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // Copying an empty file sets failbit on the output buffer, not on the input stream, so an
    // empty file still reads as Ok with empty text.
    if (in.bad()) {
        result.Error = ErrnoText("cannot read", path, errno);
        return result;
    }
    std::string bytes = std::move(buffer).str();
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.erase(0, 3);
    } else if (bytes.starts_with("\xFF\xFE")) {
        bytes = FromUtf16(std::string_view(bytes).substr(2), false);
    } else if (bytes.starts_with("\xFE\xFF")) {
        bytes = FromUtf16(std::string_view(bytes).substr(2), true);
    }
    result.Status = ReadResult::Outcome::Ok;
    result.Text = std::move(bytes);
    return result;
}

WriteResult TextFile::WriteText(const fs::path& path, std::string_view contents) {
    WriteResult result = WriteBytes(path, contents);
#ifdef __EMSCRIPTEN__
    if (result.Ok)
        BrowserStorage::Keep(path, contents);
#endif
    return result;
}

WriteResult TextFile::WriteBytes(const fs::path& path, std::string_view bytes) {
    WriteResult result;
    fs::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    // The temporary file sits beside the target because rename cannot cross file systems. For
    // "a/b.json" the template is "a/.b.json.XXXXXX", and mkstemp writes the chosen name back into
    // this string.
    std::string tmpl = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        result.Error = ErrnoText("cannot write", path, errno);
        return result;
    }
    // mkstemp makes the file private; a replaced file keeps the usual permissions.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Saved before close can overwrite errno; a close failure replaces it only when the write and
    // sync had succeeded, so the first cause is reported.
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    // Until the rename succeeds the target is untouched, so only the temporary file needs
    // removing.
    if (!ok) {
        ::unlink(tmpl.c_str());
        result.Error = ErrnoText("cannot write", path, error);
        return result;
    }
    // The rename is durable only once the folder's entry is on disk as well.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    result.Ok = true;
    return result;
}

}  // namespace cueplay::storage
