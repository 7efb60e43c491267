#include "platform/storage/BrowserStorage.h"

#include <emscripten.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/engine/Log.h"

// clang-format off
// Kept files are localStorage entries "cueplay-file:" + absolute path. A browser that refuses
// storage (private windows, a full quota) keeps nothing, and the page runs on all the same.
EM_JS(int, cueplay_storage_keep, (const char* path, const char* contents), {
    try {
        window.localStorage.setItem("cueplay-file:" + UTF8ToString(path), UTF8ToString(contents));
        return 1;
    } catch (e) {
        return 0;
    }
});

// Every kept entry as "path\0contents\0..." in one allocation of `*bytes` bytes, or null.
EM_JS(char*, cueplay_storage_all, (int* bytes), {
    let text = "";
    try {
        const s = window.localStorage;
        for (let i = 0; i < s.length; i++) {
            const key = s.key(i);
            if (key && key.startsWith("cueplay-file:"))
                text += key.substring(13) + "\u0000" + s.getItem(key) + "\u0000";
        }
    } catch (e) {
        return 0;
    }
    const size = lengthBytesUTF8(text) + 1;
    const p = _malloc(size);
    stringToUTF8(text, p, size);
    HEAP32[bytes >> 2] = size - 1;
    return p;
});
// clang-format on

namespace cueplay::storage {

void BrowserStorage::Keep(const std::filesystem::path& path, std::string_view contents) {
    std::string text(contents);
    if (!cueplay_storage_keep(path.c_str(), text.c_str()))
        engine::Log::Warning("The browser keeps no files for this page: " + path.filename().string() +
                             " lasts until the page is closed");
}

void BrowserStorage::Restore() {
    int bytes = 0;
    char* all = cueplay_storage_all(&bytes);
    if (!all)
        return;
    std::string_view rest(all, static_cast<size_t>(bytes));
    int restored = 0;
    while (!rest.empty()) {
        size_t pathEnd = rest.find('\0');
        if (pathEnd == std::string_view::npos)
            break;
        size_t textEnd = rest.find('\0', pathEnd + 1);
        if (textEnd == std::string_view::npos)
            break;
        std::filesystem::path path(std::string(rest.substr(0, pathEnd)));
        std::string_view text = rest.substr(pathEnd + 1, textEnd - pathEnd - 1);
        rest.remove_prefix(textEnd + 1);
        // Only absolute paths were kept; anything else in the storage is not ours to place.
        if (!path.is_absolute())
            continue;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (out)
            ++restored;
    }
    std::free(all);
    if (restored)
        engine::Log::Info("Restored " + std::to_string(restored) +
                          " kept file(s) from the browser's storage");
}

}  // namespace cueplay::storage
