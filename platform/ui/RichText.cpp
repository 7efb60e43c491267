/*
 * Splits marked-up text into spans of uniform style plus a list of link targets. RichText::Parse
 * scans for tags and hands the text between them to Parser::Emit and the tag contents to
 * Parser::Apply. Apply changes the open-tag state, and Emit stamps that state on the text, so text
 * must be emitted before the tag that follows it is applied. Whatever is not a valid tag stays in
 * the text, brackets included.
 */
#include "platform/ui/RichText.h"

#include <cctype>
#include <charconv>

namespace cueplay::ui {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Unquote(std::string_view v) {
    // Both ends must carry the same quote mark; otherwise the value is left as it is.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

int Hex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<engine::Color> ParseColor(std::string_view v) {
    v = Unquote(v);
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        // Three digits are short for six, and eight add alpha. Any other length is refused.
        if (v.size() != 6 && v.size() != 8 && v.size() != 3)
            return std::nullopt;
        int digits[8] = {};
        for (size_t i = 0; i < v.size(); ++i) {
            digits[i] = Hex(v[i]);
            if (digits[i] < 0)
                return std::nullopt;
        }
        if (v.size() == 3)
            return engine::Color::Rgba8(digits[0] * 17, digits[1] * 17, digits[2] * 17);
        // Without alpha digits the colour is opaque; with 80 at the end, alpha is 8 * 16 + 0 =
        // 128.
        int a = v.size() == 8 ? digits[6] * 16 + digits[7] : 255;
        return engine::Color::Rgba8(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3],
                                    digits[4] * 16 + digits[5], a);
    }
    std::string name = Lower(v);
    if (name == "black")
        return engine::Color::Rgba8(0, 0, 0);
    if (name == "white")
        return engine::Color::Rgba8(255, 255, 255);
    if (name == "red")
        return engine::Color::Rgba8(255, 0, 0);
    if (name == "green")
        return engine::Color::Rgba8(0, 255, 0);
    if (name == "blue")
        return engine::Color::Rgba8(0, 0, 255);
    if (name == "yellow")
        return engine::Color::Rgba8(255, 255, 0);
    if (name == "orange")
        return engine::Color::Rgba8(255, 128, 0);
    if (name == "purple")
        return engine::Color::Rgba8(160, 32, 240);
    return std::nullopt;
}

std::optional<float> ParseNumber(std::string_view v) {
    float out = 0;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // The whole text must be a number, so "12x" and an empty value both fail. The caller has to
    // strip signs and units such as "+" and "px" first, as from_chars takes no leading plus.
    if (ec != std::errc() || ptr != v.data() + v.size())
        return std::nullopt;
    return out;
}

// With base 20 and current 30, "150%" gives 30, "+4" gives 34, "-4" gives 26 and "24px" gives 24.
// Percentages refer to the base size, signed values to the size in force at the tag. A plain size
// must be above zero.
std::optional<float> ParseSize(std::string_view v, float current, float base) {
    v = Unquote(v);
    if (v.empty())
        return std::nullopt;
    if (v.back() == '%') {
        auto n = ParseNumber(v.substr(0, v.size() - 1));
        return n ? std::optional<float>(base * *n / 100.0f) : std::nullopt;
    }
    if (v.front() == '+' || v.front() == '-') {
        auto n = ParseNumber(v.substr(1));
        if (!n)
            return std::nullopt;
        return v.front() == '+' ? current + *n : current - *n;
    }
    if (v.size() > 2 && v.substr(v.size() - 2) == "px")
        v.remove_suffix(2);
    auto n = ParseNumber(v);
    return n && *n > 0 ? n : std::nullopt;
}

// Open-tag state during one parse. Each kind of tag has its own stack or counter, so tags may
// overlap: in "<b><color=red></b>x" the x is red and not bold. Parse fills the members by
// position, so their order must match its initialiser.
struct Parser {
    float base;
    RichText out;
    std::vector<engine::Color> colors;
    std::vector<float> sizes;
    std::vector<int> linkStack;
    int bold = 0;
    int italic = 0;
    bool baseBold;
    bool baseItalic;

    SpanStyle Current() const {
        SpanStyle s;
        if (!colors.empty())
            s.color = colors.back();
        // Tags can only add to a bold or italic base; a closing tag never turns the base style
        // off.
        s.bold = baseBold || bold > 0;
        s.italic = baseItalic || italic > 0;
        s.size = sizes.empty() ? base : sizes.back();
        s.link = linkStack.empty() ? -1 : linkStack.back();
        return s;
    }

    void Emit(std::string_view text) {
        if (text.empty())
            return;
        SpanStyle style = Current();
        // Joins text whose style has not changed, so "a<b></b>b" becomes the single span "ab".
        if (!out.spans.empty() && out.spans.back().style == style)
            out.spans.back().text.append(text);
        else
            out.spans.push_back({std::string(text), style});
    }

    // Applies a tag's contents (between < and >); false when it is not a tag we know.
    bool Apply(std::string_view tag) {
        if (tag.empty())
            return false;
        bool closing = tag.front() == '/';
        if (closing)
            tag.remove_prefix(1);
        std::string_view name = tag;
        std::string_view value;
        // Splits at the first "=", so a link target may contain further ones.
        auto eq = tag.find('=');
        if (eq != std::string_view::npos) {
            name = tag.substr(0, eq);
            value = tag.substr(eq + 1);
        }
        std::string key = Lower(name);
        if (closing) {
            if (!value.empty())
                return false;
            // A stray closing tag of a known kind is dropped, as an unmatched one closes nothing.
            if (key == "b") {
                // Counted rather than switched, so in "<b><b>x</b>y" the y is still bold.
                bold = bold > 0 ? bold - 1 : 0;
            } else if (key == "i") {
                italic = italic > 0 ? italic - 1 : 0;
            } else if (key == "color") {
                if (!colors.empty())
                    colors.pop_back();
            } else if (key == "size") {
                if (!sizes.empty())
                    sizes.pop_back();
            } else if (key == "link") {
                if (!linkStack.empty())
                    linkStack.pop_back();
            } else {
                return false;
            }
            return true;
        }
        if (key == "b" && value.empty()) {
            ++bold;
        } else if (key == "i" && value.empty()) {
            ++italic;
        } else if (key == "br" && value.empty()) {
            // Parse has already emitted the text before the tag, so the line break lands after it,
            // in the current style.
            Emit("\n");
        } else if (key == "color") {
            auto c = ParseColor(value);
            // Refused before anything is pushed, so a tag with an unreadable colour shows up as
            // text and changes no style.
            if (!c)
                return false;
            colors.push_back(*c);
        } else if (key == "size") {
            // Signed sizes build on each other when nested: from base 20, two "+4" tags give 24
            // and then 28.
            auto s = ParseSize(value, Current().size, base);
            if (!s)
                return false;
            sizes.push_back(*s);
        } else if (key == "link") {
            // Targets are only ever appended, also for a repeated one, so the index held by
            // earlier spans stays valid after the link closes.
            out.links.emplace_back(Unquote(value));
            linkStack.push_back(static_cast<int>(out.links.size()) - 1);
        } else {
            return false;
        }
        return true;
    }
};

}  // namespace

RichText RichText::Parse(std::string_view source, float baseSize, bool bold, bool italic, bool enabled) {
    Parser p{baseSize, {}, {}, {}, {}, 0, 0, bold, italic};
    if (!enabled) {
        // With markup off, the whole source becomes one span in the base style, tags included.
        p.Emit(source);
        // A member of a local is not moved implicitly on return, so without std::move the spans
        // would be copied.
        return std::move(p.out);
    }
    // Everything before textStart has been emitted; i runs ahead of it looking for the next tag.
    size_t textStart = 0;
    size_t i = 0;
    // The next ">" is searched for once and kept until the scan passes it, so a text of many "<"
    // without a ">" is read in one pass rather than once per "<".
    size_t close = 0;
    bool closeKnown = false;
    while (i < source.size()) {
        if (source[i] != '<') {
            ++i;
            continue;
        }
        // No ">" found means none further on either, so that result is kept for good. Quotes do
        // not shield a ">": the first one ends the tag.
        if (!closeKnown || (close != std::string_view::npos && close <= i)) {
            close = source.find('>', i + 1);
            closeKnown = true;
        }
        size_t nextOpen = source.find('<', i + 1);
        // A second "<" before the ">" means this one opens nothing: in "a < b <i>" the first is
        // text and the scan goes on to the second.
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            ++i;  // not a tag: the "<" is text
            continue;
        }
        std::string_view before = source.substr(textStart, i - textStart);
        // In "a<b>c", i is 1 and close is 3, so the tag is the one character at 2, and scanning
        // resumes at 4.
        std::string_view tag = source.substr(i + 1, close - i - 1);
        // Emit the text before the tag in the style that held before it.
        p.Emit(before);
        if (p.Apply(tag)) {
            textStart = close + 1;
        } else {
            // Shown as text, brackets and all.
            p.Emit(source.substr(i, close + 1 - i));
            textStart = close + 1;
        }
        i = close + 1;
    }
    // The rest, including a "<" that was never closed. Tags still open here simply hold to the end
    // of the text.
    p.Emit(source.substr(textStart));
    return std::move(p.out);
}

// The text as displayed: recognised tags are gone, "<br>" is a newline, and link targets are left
// out.
std::string RichText::PlainText() const {
    std::string out;
    for (auto& s : spans)
        out += s.text;
    return out;
}

}  // namespace cueplay::ui
