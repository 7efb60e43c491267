/*
 * Turns a suspend-data record into its stored text and back. Encoding builds the JSON by hand with
 * the Append helpers, which fixes member order and spacing, then passes it through the codecs;
 * decoding peels the same layers in reverse and stops at the first that fails. The Read helpers
 * report a bad member by throwing, and FromJson turns this into an empty result with a reason, so
 * a record is read whole or not at all. Missing members keep their defaults and unknown ones are
 * ignored.
 */
#include "scoring/SuspendDataFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "platform/codec/Base64.h"
#include "platform/codec/Gzip.h"
#include "platform/codec/PercentEncoding.h"
#include "platform/codec/Utf8.h"

namespace cueplay::scoring {
namespace {

// "_time" is a 32-bit float; reading it as one (strtof) gives back exactly the value written.
using Json =
    nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// The stored text is a few hundred bytes; anything that inflates far beyond that is not ours.
constexpr size_t MAX_JSON_BYTES = 4u * 1024u * 1024u;

void AppendInt(std::string& out, int64_t value) {
    out += std::to_string(value);
}

void AppendFloat(std::string& out, float value) {
    // JSON has no spelling for infinity or NaN, so either is stored as 0.
    if (!std::isfinite(value))
        value = 0.0f;
    char buffer[32];
    // Without a format or precision, to_chars gives the shortest digits that read back to the same
    // float, and it ignores the locale: 12.5 is written with a point, not a comma. It adds no
    // terminator, so the length comes from result.ptr.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendAttempt(std::string& out, const AttemptData& attempt) {
    out += "{\"Responses\":[";
    for (size_t i = 0; i < attempt.Responses.size(); ++i) {
        if (i)
            out += ',';
        out += attempt.Responses[i] ? "true" : "false";
    }
    out += "],\"_score\":";
    AppendInt(out, attempt.CachedScore());
    out += ",\"_time\":";
    AppendFloat(out, attempt.Time());
    out += '}';
}

void AppendAttempt(std::string& out, const std::shared_ptr<AttemptData>& attempt) {
    if (!attempt)
        out += "null";
    else
        AppendAttempt(out, *attempt);
}

int32_t ReadInt32(const Json& value, const char* key) {
    if (!value.is_number_integer())
        throw std::runtime_error(std::string("member \"") + key + "\" is not an integer");
    // The parser keeps non-negative numbers as unsigned, so these are compared before any signed
    // conversion: 18446744073709551615 read as int64_t would be -1 and pass. 2147483647 is
    // accepted, 2147483648 is not; 3.0 has already failed as a non-integer.
    if (value.is_number_unsigned() ? value.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)
                                   : (value.get<int64_t>() < INT32_MIN || value.get<int64_t>() > INT32_MAX))
        throw std::runtime_error(std::string("member \"") + key + "\" is out of range");
    return static_cast<int32_t>(value.get<int64_t>());
}

std::shared_ptr<AttemptData> ReadAttempt(const Json& value, const char* key) {
    // Null means an absent attempt, which differs from an empty object: that one goes to
    // FromStored with no responses, score 0 and time 0.
    if (value.is_null())
        return nullptr;
    if (!value.is_object())
        throw std::runtime_error(std::string("member \"") + key + "\" is not an object");
    std::vector<bool> responses;
    int32_t score = 0;
    float time = 0.0f;
    if (auto it = value.find("Responses"); it != value.end()) {
        if (!it->is_array())
            throw std::runtime_error(std::string("member \"") + key + ".Responses\" is not an array");
        for (const auto& entry : *it) {
            if (!entry.is_boolean())
                throw std::runtime_error(std::string("member \"") + key + ".Responses\" holds a non-boolean");
            responses.push_back(entry.get<bool>());
        }
    }
    if (auto it = value.find("_score"); it != value.end())
        score = ReadInt32(*it, "_score");
    if (auto it = value.find("_time"); it != value.end()) {
        if (!it->is_number())
            throw std::runtime_error(std::string("member \"") + key + "._time\" is not a number");
        time = it->get<float>();
    }
    return std::make_shared<AttemptData>(AttemptData::FromStored(std::move(responses), score, time));
}

// JSON writers may escape a slash as \/, and the slash belongs to the Base64 alphabet, so ab\/c
// has to become ab/c before decoding. A backslash before anything else, or at the end, is kept.
std::string ReplaceEscapedSlashes(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '/') {
            out += '/';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string SuspendDataFormat::ToJson(const SuspendData& record) {
    std::string out;
    size_t questions = (record.BestAttempt ? record.BestAttempt->Responses.size() : 0) +
                       (record.LastAttempt ? record.LastAttempt->Responses.size() : 0);
    // Six characters cover the longest response with its comma, "false,"; two attempts of 20
    // questions reserve 160 + 6 * 40 = 400. It is only a hint, and the string grows if needed.
    out.reserve(160 + 6 * questions);
    out += "{\"Progress\":";
    AppendInt(out, record.Progress);
    out += ",\"NumAttempts\":";
    AppendInt(out, record.NumAttempts);
    out += ",\"BestAttempt\":";
    AppendAttempt(out, record.BestAttempt);
    out += ",\"LastAttempt\":";
    AppendAttempt(out, record.LastAttempt);
    out += ",\"DateOfLastPass\":";
    AppendInt(out, record.DateOfLastPass);
    out += '}';
    return out;
}

std::string SuspendDataFormat::AttemptToJson(const AttemptData& attempt) {
    std::string out;
    AppendAttempt(out, attempt);
    return out;
}

std::string SuspendDataFormat::Encode(const SuspendData& record) {
    return codec::PercentEncoding::Encode(codec::Base64::Encode(codec::Gzip::Compress(ToJson(record))));
}

std::optional<SuspendData> SuspendDataFormat::Decode(std::string_view text, std::string* error) {
    // Percent-decoding must come first, because the backslash or the slash may itself be
    // percent-encoded.
    std::string base64 = ReplaceEscapedSlashes(codec::PercentEncoding::Decode(text));
    auto compressed = codec::Base64::Decode(base64, error);
    if (!compressed)
        return std::nullopt;
    // Zero bytes are no gzip member, so this case is settled before Decompress.
    if (compressed->empty())
        return SuspendData{};
    auto json = codec::Gzip::Decompress(*compressed, error, MAX_JSON_BYTES);
    if (!json)
        return std::nullopt;
    if (!codec::Utf8::IsValid(*json, error))
        return std::nullopt;
    return FromJson(*json, error);
}

std::optional<SuspendData> SuspendDataFormat::FromJson(std::string_view json, std::string* error) {
    SuspendData record;
    if (json.empty())
        return record;
    try {
        Json root = Json::parse(json.begin(), json.end());
        if (!root.is_object())
            throw std::runtime_error("the suspend data is not a JSON object");
        if (auto it = root.find("Progress"); it != root.end())
            record.Progress = ReadInt32(*it, "Progress");
        if (auto it = root.find("NumAttempts"); it != root.end())
            record.NumAttempts = ReadInt32(*it, "NumAttempts");
        if (auto it = root.find("BestAttempt"); it != root.end())
            record.BestAttempt = ReadAttempt(*it, "BestAttempt");
        if (auto it = root.find("LastAttempt"); it != root.end())
            record.LastAttempt = ReadAttempt(*it, "LastAttempt");
        if (auto it = root.find("DateOfLastPass"); it != root.end())
            record.DateOfLastPass = ReadInt32(*it, "DateOfLastPass");
    } catch (const std::exception& e) {
        // Syntax errors from the parser and the readers' own errors both arrive here; the partly
        // filled record is dropped. `error` may be null.
        if (error)
            *error = e.what();
        return std::nullopt;
    }
    return record;
}

}  // namespace cueplay::scoring
