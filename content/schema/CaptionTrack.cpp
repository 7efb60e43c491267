/*
 * Turns WebVTT text into timed cues and finds the text showing at a given moment. Parse splits the
 * text into lines, checks the header, then walks blocks separated by blank lines, passing times to
 * Timestamp and text lines to PlainText. The first malformed block ends parsing with a
 * line-numbered error and an empty track. TextAt then scans the stored cues in file order, without
 * assuming that they are sorted or apart.
 */
#include "content/schema/CaptionTrack.h"

#include <cctype>
#include <optional>
#include <sstream>

namespace cueplay::XMLSchema {

namespace {

// std::getline splits at '\n' only, so CRLF files leave a '\r' behind. Unstripped, a blank line
// would not be empty and blocks would run together.
std::string StripCR(std::string line) {
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

bool Digits(const std::string& s, size_t count) {
    if (s.size() != count)
        return false;
    // The cast matters because std::isdigit is undefined for negative char values, which non-ASCII
    // bytes can be.
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Whether `line` is `word` alone or followed by a space or tab.
bool StartsWord(const std::string& line, const std::string& word) {
    // The check after the word keeps "NOTES" from passing as "NOTE".
    return line.rfind(word, 0) == 0 &&
           (line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t');
}

// [hh:]mm:ss.ttt, hours of two or more digits.
std::optional<double> Timestamp(const std::string& s) {
    size_t dot = s.find('.');
    if (dot == std::string::npos || !Digits(s.substr(dot + 1), 3))
        return std::nullopt;
    std::vector<std::string> parts;
    std::stringstream in(s.substr(0, dot));
    for (std::string part; std::getline(in, part, ':');)
        parts.push_back(part);
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    // Hours stay 0 when left out: "02:03.500" gives 123.5, and "01:02:03.500" gives 3600 + 120 + 3
    // + 0.5 = 3723.5.
    double hours = 0;
    if (parts.size() == 3) {
        if (parts[0].size() < 2 || parts[0].size() > 4 || !Digits(parts[0], parts[0].size()))
            return std::nullopt;
        hours = std::stod(parts[0]);
    }
    const std::string& mm = parts[parts.size() - 2];
    const std::string& ss = parts.back();
    // Digits runs before std::stoi, which would throw on text that is not a number.
    if (!Digits(mm, 2) || !Digits(ss, 2) || std::stoi(mm) > 59 || std::stoi(ss) > 59)
        return std::nullopt;
    return hours * 3600 + std::stoi(mm) * 60 + std::stoi(ss) + std::stoi(s.substr(dot + 1)) / 1000.0;
}

// The payload as the learner reads it: tags such as <i>, <b> or <v Speaker> dropped, the usual
// character references decoded.
std::string PlainText(const std::string& payload) {
    std::string out;
    for (size_t i = 0; i < payload.size(); ++i) {
        char c = payload[i];
        if (c == '<') {
            // A '<' that is never closed drops the rest of the line. Parse passes one line at a
            // time, so a tag cannot span two.
            size_t close = payload.find('>', i);
            if (close == std::string::npos)
                break;
            i = close;
            continue;
        }
        if (c == '&') {
            static constexpr struct {
                const char* name;
                const char* text;
            } REFS[] = {{"&amp;", "&"},   {"&lt;", "<"},   {"&gt;", ">"}, {"&nbsp;", "\xC2\xA0"},
                        {"&quot;", "\""}, {"&apos;", "'"}, {"&lrm;", ""}, {"&rlm;", ""}};
            bool matched = false;
            for (const auto& ref : REFS) {
                const std::string name = ref.name;
                if (payload.compare(i, name.size(), name) == 0) {
                    out += ref.text;
                    // Stops on the reference's last character because the loop's own ++i steps
                    // past it. Decoded text is not read again, so "&amp;lt;" becomes "&lt;" and
                    // not "<".
                    i += name.size() - 1;
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
        }
        // An '&' that starts no listed reference lands here and is kept as it is.
        out += c;
    }
    return out;
}

}  // namespace

bool CaptionTrack::Parse(const std::string& text, CaptionTrack& track, std::string& error) {
    track._cues.clear();
    std::vector<std::string> lines;
    {
        // A leading UTF-8 byte order mark takes three bytes and would otherwise hide the WEBVTT
        // signature.
        std::string body = text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
        std::stringstream in(body);
        for (std::string line; std::getline(in, line);)
            lines.push_back(StripCR(line));
    }
    // Takes a zero-based index and reports it counted from 1. Clearing the cues here means every
    // failure below leaves the track empty.
    auto fail = [&](size_t index, const std::string& why) {
        error = "line " + std::to_string(index + 1) + ": " + why;
        track._cues.clear();
        return false;
    };
    // The signature has six characters, so index 6 is the one after it: "WEBVTT captions" passes
    // and "WEBVTTX" does not.
    if (lines.empty() || lines[0].rfind("WEBVTT", 0) != 0 ||
        (lines[0].size() > 6 && lines[0][6] != ' ' && lines[0][6] != '\t'))
        return fail(0, "not a WebVTT file (it must start with WEBVTT)");
    size_t i = 1;
    // The header's own lines, up to the first blank one.
    while (i < lines.size() && !lines[i].empty())
        ++i;
    while (i < lines.size()) {
        if (lines[i].empty()) {
            ++i;
            continue;
        }
        const size_t blockStart = i;
        size_t blockEnd = i;
        while (blockEnd < lines.size() && !lines[blockEnd].empty())
            ++blockEnd;
        const std::string& first = lines[i];
        // A first line holding an arrow is treated as a timing line even if it begins with NOTE,
        // STYLE or REGION.
        if (first.find("-->") == std::string::npos &&
            (StartsWord(first, "NOTE") || StartsWord(first, "STYLE") || StartsWord(first, "REGION"))) {
            i = blockEnd;
            continue;
        }
        // An identifier line may come before the timing line.
        size_t timing = first.find("-->") == std::string::npos ? i + 1 : i;
        // In a one-line block without an arrow, timing equals blockEnd; testing that first keeps
        // the index within the block and the vector.
        if (timing >= blockEnd || lines[timing].find("-->") == std::string::npos)
            return fail(blockStart, "a cue needs a timing line 'start --> end'");
        const std::string& line = lines[timing];
        const size_t arrow = line.find("-->");
        // The arrow is three characters long. Only the first word after it is read as the end
        // time, which leaves any cue settings unread.
        std::stringstream before(line.substr(0, arrow)), after(line.substr(arrow + 3));
        std::string startText, endText;
        before >> startText;
        after >> endText;
        std::string extra;
        std::optional<double> start = Timestamp(startText);
        std::optional<double> end = Timestamp(endText);
        // The second read succeeds only if something else stands between the start time and the
        // arrow, which is refused.
        if (!start || (before >> extra))
            return fail(timing, "'" + startText + "' is not a time (mm:ss.ttt or hh:mm:ss.ttt)");
        if (!end)
            return fail(timing, "'" + endText + "' is not a time (mm:ss.ttt or hh:mm:ss.ttt)");
        // Equal times are refused too, as such a cue could never show.
        if (*end <= *start)
            return fail(timing, "the cue ends before it starts");
        Cue cue;
        cue.start = *start;
        cue.end = *end;
        for (size_t k = timing + 1; k < blockEnd; ++k) {
            if (lines[k].find("-->") != std::string::npos)
                return fail(k, "a cue's text may not hold '-->' (is a blank line missing?)");
            // The break goes in only once there is text, so leading lines that held nothing but
            // tags leave no empty line on top.
            if (!cue.text.empty())
                cue.text += '\n';
            cue.text += PlainText(lines[k]);
        }
        track._cues.push_back(std::move(cue));
        i = blockEnd;
    }
    error.clear();
    return true;
}

std::string CaptionTrack::TextAt(double seconds) const {
    std::string text;
    for (const Cue& cue : _cues) {
        // For cues 1 to 3 and 2 to 4, time 2.5 shows both and time 3 only the second. Cues without
        // text are skipped so they add no empty line.
        if (seconds < cue.start || seconds >= cue.end || cue.text.empty())
            continue;
        if (!text.empty())
            text += '\n';
        text += cue.text;
    }
    return text;
}

}  // namespace cueplay::XMLSchema
