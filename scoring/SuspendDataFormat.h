#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "scoring/SuspendData.h"

namespace cueplay::scoring {

// The stored text of a suspend-data record, in five layers: compact JSON with fixed member order,
// UTF-8, one gzip member, Base64, percent-encoding. The same text is stored on every platform.
class SuspendDataFormat {
  public:
    // Layer 1. An absent attempt is written as null (it does not arise: records are written only
    // after an attempt has set both). "_time" is the shortest decimal that reads back to the same
    // 32-bit float.
    static std::string ToJson(const SuspendData& record);
    // One attempt in the same form: {"Responses":[...],"_score":N,"_time":T}.
    static std::string AttemptToJson(const AttemptData& attempt);
    // Layer 5: what is stored.
    static std::string Encode(const SuspendData& record);

    // Undoes the layers: percent-decoding (lenient), JSON-escaped slashes, Base64, gzip, UTF-8 and
    // the JSON shape. Empty input, or an empty JSON text, is the default record. On failure returns
    // none and the reason in `error`.
    static std::optional<SuspendData> Decode(std::string_view text, std::string* error = nullptr);
    static std::optional<SuspendData> FromJson(std::string_view json, std::string* error = nullptr);
};

}  // namespace cueplay::scoring
