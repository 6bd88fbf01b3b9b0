/*
 * Decodes UTF-8 into one RichChar per code point and applies b, size, color and quad tags to them.
 * parse() first collects well-formed tags, then pairs opening and closing ones, and finally walks
 * the characters with the styles in force. Tags that are malformed or unpaired stay visible as
 * plain text and are counted as problems. Characters of applied tags are flagged and not removed,
 * so indices and byte offsets keep matching the source.
 */
#include "engine/text/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {

enum class TagKind : uint8_t { Bold, Size, Color, Quad };
// Number of TagKind values. parse() indexes an array of this size by kind, so a new kind must
// raise it.
constexpr size_t kKinds = 4;

// A tag found by parse(), with its range counted in code points, not bytes. readTag() fills in the
// kind and the value: number for size and quad, color for color.
struct Tag {
    size_t begin = 0; ///< index of '<'
    size_t end = 0; ///< one past '>'
    TagKind kind = TagKind::Bold;
    bool closing = false;
    // Set while pairing; a tag without it is left as plain text.
    bool valid = false;
    float number = 0;
    glm::vec4 color{1, 1, 1, 1};
};

struct NamedColor {
    std::string_view name;
    // Red in bits 16 to 23, green in 8 to 15, blue in 0 to 7. Named colours are opaque.
    uint32_t rgb;
};

// The names must be lower case, because parseColor() lowers its input before comparing.
constexpr std::array<NamedColor, 24> kNamedColors{{
    {"aqua", 0x00FFFF},      {"black", 0x000000},   {"blue", 0x0000FF},    {"brown", 0xA52A2A},  {"cyan", 0x00FFFF},
    {"darkblue", 0x0000A0},  {"fuchsia", 0xFF00FF}, {"green", 0x008000},   {"grey", 0x808080},   {"gray", 0x808080},
    {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},    {"magenta", 0xFF00FF}, {"maroon", 0x800000}, {"navy", 0x000080},
    {"olive", 0x808000},     {"orange", 0xFFA500},  {"purple", 0x800080},  {"red", 0xFF0000},    {"silver", 0xC0C0C0},
    {"teal", 0x008080},      {"white", 0xFFFFFF},   {"yellow", 0xFFFF00},  {"pink", 0xFFC0CB},
}};

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view unquote(std::string_view v) {
    // Only a matching pair is removed. The length check stops a lone quote from counting as both
    // the first and the last character.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// A positive decimal number up to 1000 ("12", "12.5", ".5"); empty otherwise.
std::optional<float> parseSize(std::string_view v) {
    v = unquote(v);
    // The limit applies after the quotes are gone and keeps the accumulated value small.
    if (v.empty() || v.size() > 12) return std::nullopt;
    // A scale of 0 means no decimal point has been seen; after one it holds the place value of the
    // last digit read.
    double value = 0, scale = 0;
    bool digits = false;
    for (char c : v) {
        // A second point fails this test and the digit test, so "1.2.3" is refused.
        if (c == '.' && scale == 0) {
            scale = 1;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (scale == 0) {
                value = value * 10 + (c - '0');
            } else {
                // For "12.5" the value is 12 when the point sets scale to 1; the 5 lowers it to
                // 0.1 and adds 0.5.
                scale /= 10;
                value += (c - '0') * scale;
            }
        } else {
            return std::nullopt;
        }
    }
    // Refuses "." for having no digits, and zero. A sign has already failed in the loop, and 1000
    // itself is accepted.
    if (!digits || value <= 0 || value > 1000) return std::nullopt;
    return static_cast<float>(value);
}

/// The value of `key=value` among space-separated attributes (quotes allowed); empty if absent.
std::optional<std::string_view> attribute(std::string_view attrs, std::string_view key) {
    size_t i = 0;
    while (i < attrs.size()) {
        while (i < attrs.size() && attrs[i] == ' ') ++i;
        size_t start = i;
        while (i < attrs.size() && attrs[i] != '=' && attrs[i] != ' ') ++i;
        const std::string_view name = attrs.substr(start, i - start);
        // A word without '=' is skipped, and the search goes on with the next one.
        if (i >= attrs.size() || attrs[i] != '=') continue;
        ++i;
        size_t vstart = i;
        if (i < attrs.size() && (attrs[i] == '"' || attrs[i] == '\'')) {
            const char q = attrs[i];
            const size_t close = attrs.find(q, i + 1);
            // A quoted value may contain spaces. If its closing quote is missing, it takes the
            // rest of the attributes.
            i = close == std::string_view::npos ? attrs.size() : close + 1;
        } else {
            while (i < attrs.size() && attrs[i] != ' ') ++i;
        }
        // The first match wins and the value keeps its quotes, which parseSize() removes. The key
        // passed in must be lower case.
        if (lower(name) == key) return attrs.substr(vstart, i - vstart);
    }
    return std::nullopt;
}

// What readTag() made of the text: NotATag is passed over silently, Unknown and BadValue are
// counted as problems, and Tag goes on to be paired.
enum class TagRead { NotATag, Tag, Unknown, BadValue };

/// Reads the inside of "<...>"; fills `tag` when it is one of ours.
TagRead readTag(std::string_view inner, Tag& tag) {
    size_t i = 0;
    tag.closing = !inner.empty() && inner[0] == '/';
    if (tag.closing) ++i;
    const size_t nameStart = i;
    while (i < inner.size() && std::isalpha(static_cast<unsigned char>(inner[i]))) ++i;
    // Without a letter after '<' or '</' it is ordinary text, as in "<3>", and no problem is
    // reported.
    if (i == nameStart) return TagRead::NotATag;
    const std::string name = lower(inner.substr(nameStart, i - nameStart));
    // Whatever follows the letters, with its separator: "=20" for "size=20".
    const std::string_view rest = inner.substr(i);

    if (name == "b") tag.kind = TagKind::Bold;
    else if (name == "size") tag.kind = TagKind::Size;
    else if (name == "color") tag.kind = TagKind::Color;
    else if (name == "quad") tag.kind = TagKind::Quad;
    else return TagRead::Unknown;

    // A closing tag is bare, so "</b >" is unknown, and a quad has no closing form.
    if (tag.closing) return rest.empty() && tag.kind != TagKind::Quad ? TagRead::Tag : TagRead::Unknown;
    switch (tag.kind) {
        case TagKind::Bold: return rest.empty() ? TagRead::Tag : TagRead::Unknown;
        case TagKind::Size: {
            if (rest.empty() || rest[0] != '=') return TagRead::BadValue;
            const auto size = parseSize(rest.substr(1));
            if (!size) return TagRead::BadValue;
            tag.number = *size;
            return TagRead::Tag;
        }
        case TagKind::Color: {
            if (rest.empty() || rest[0] != '=') return TagRead::BadValue;
            const auto color = RichText::parseColor(rest.substr(1));
            if (!color) return TagRead::BadValue;
            tag.color = *color;
            return TagRead::Tag;
        }
        case TagKind::Quad: {
            std::string_view attrs = rest;
            // Allows the form "<quad size=20/>". Left in place, the slash would join the value,
            // and parseSize() would refuse "20/".
            if (!attrs.empty() && attrs.back() == '/') attrs.remove_suffix(1);
            // A space must part the name from the attributes, so "<quad>" and "<quad=20>" are bad
            // values. Attributes other than size are ignored.
            if (attrs.empty() || attrs[0] != ' ') return TagRead::BadValue;
            const auto sizeText = attribute(attrs, "size");
            const auto size = sizeText ? parseSize(*sizeText) : std::nullopt;
            if (!size) return TagRead::BadValue;
            tag.number = *size;
            return TagRead::Tag;
        }
    }
    return TagRead::Unknown;
}

// Quotes at most 40 code points for a log message. Cutting before encoding means no UTF-8 sequence
// is split.
std::string excerpt(const std::u32string& cps, size_t begin, size_t end) {
    constexpr size_t kMax = 40;
    std::string out = Utf8::encode(std::u32string_view(cps).substr(begin, std::min(end - begin, kMax)));
    if (end - begin > kMax) out += "...";
    return out;
}

} // namespace

std::optional<glm::vec4> RichText::parseColor(std::string_view value) {
    value = unquote(value);
    if (!value.empty() && value[0] == '#') {
        const std::string_view hex = value.substr(1);
        // Both accepted lengths are even, so the loop can read digits in pairs without running
        // past the end.
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Alpha starts at 1 and is replaced only by a fourth pair. "#FF8000" gives 1, about 0.502,
        // 0 and 1.
        std::array<float, 4> c{0, 0, 0, 1};
        for (size_t i = 0; i < hex.size(); i += 2) {
            const int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return glm::vec4(c[0], c[1], c[2], c[3]);
    }
    const std::string name = lower(value);
    for (const auto& named : kNamedColors) {
        if (named.name == name) {
            return glm::vec4(static_cast<float>((named.rgb >> 16) & 0xFF) / 255.0f,
                             static_cast<float>((named.rgb >> 8) & 0xFF) / 255.0f,
                             static_cast<float>(named.rgb & 0xFF) / 255.0f, 1.0f);
        }
    }
    return std::nullopt;
}

std::vector<RichChar> RichText::parse(std::string_view utf8, bool markup, int* problems, bool log) {
    std::vector<RichChar> out;
    parse(utf8, out, markup, problems, log);
    return out;
}

void RichText::parse(std::string_view utf8, std::vector<RichChar>& out, bool markup, int* problems, bool log) {
    out.clear();
    // A code point takes at least one byte, so the byte count is enough room for all of them.
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        RichChar rc;
        // Must be taken before Utf8::next(), which moves pos on to the following code point.
        rc.byteOffset = static_cast<uint32_t>(pos);
        rc.codePoint = Utf8::next(utf8, pos);
        out.push_back(rc);
    }
    // Written before the early return, so a text without markup reports zero.
    if (problems) *problems = 0;
    // Every tag and every markup problem starts at a '<'.
    if (!markup || utf8.find('<') == std::string_view::npos) return;
    // Runs parallel to out: index i is the same character in both, so tag ranges found here apply
    // there directly.
    std::u32string cps;
    cps.reserve(out.size());
    for (const RichChar& rc : out) cps.push_back(rc.codePoint);

    // Pass 1: find tags. A tag runs from '<' to the next '>' with no '<' or line break between.
    std::vector<Tag> tags;
    int problemCount = 0;
    std::string firstProblem;
    const auto problem = [&](std::string what, size_t at) {
        // Keeps the wording of the first problem found and counts the rest. The passes run in
        // turn, so a malformed tag is named ahead of an unpaired one that stands earlier in the
        // text.
        if (problemCount++ == 0) firstProblem = std::move(what) + " at character " + std::to_string(at);
    };
    for (size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] != U'<') continue;
        size_t j = i + 1;
        while (j < cps.size() && cps[j] != U'>' && cps[j] != U'<' && cps[j] != U'\n') ++j;
        // Separates a broken tag from a plain less-than sign: "a < b" is not reported. The 0x80
        // test also keeps isalpha's argument within its allowed range.
        const bool looksLikeTag = i + 1 < cps.size() && cps[i + 1] < 0x80 &&
                                  (std::isalpha(static_cast<int>(cps[i + 1])) || cps[i + 1] == U'/');
        if (j >= cps.size() || cps[j] != U'>') {
            if (looksLikeTag) problem("unterminated tag \"" + excerpt(cps, i, j) + "\"", i);
            // Moves on by one character only, so the '<' that ended the scan is examined itself:
            // "<b<b>" still yields the second tag.
            continue;
        }
        Tag tag;
        tag.begin = i;
        tag.end = j + 1;
        switch (readTag(Utf8::encode(std::u32string_view(cps).substr(i + 1, j - i - 1)), tag)) {
            case TagRead::NotATag: break;
            case TagRead::Unknown: problem("unknown tag \"" + excerpt(cps, i, j + 1) + "\"", i); break;
            case TagRead::BadValue: problem("bad value in \"" + excerpt(cps, i, j + 1) + "\"", i); break;
            case TagRead::Tag:
                tags.push_back(tag);
                // Resumes after the '>' once the loop adds one.
                i = j;
                break;
        }
    }

    // Pass 2: pair opening and closing tags per kind; unpaired ones stay plain text.
    std::array<std::vector<size_t>, kKinds> open;
    for (size_t t = 0; t < tags.size(); ++t) {
        Tag& tag = tags[t];
        if (tag.kind == TagKind::Quad) {
            tag.valid = true;
            continue;
        }
        // Each kind has its own stack, so tags of different kinds may overlap: in
        // "<b><size=20>x</b></size>" both pairs are valid.
        auto& stack = open[static_cast<size_t>(tag.kind)];
        if (!tag.closing) {
            stack.push_back(t);
        } else if (!stack.empty()) {
            // A closing tag pairs with the nearest opening one of its kind that is still open.
            tags[stack.back()].valid = true;
            tag.valid = true;
            stack.pop_back();
        } else {
            problem("\"" + excerpt(cps, tag.begin, tag.end) + "\" closes nothing", tag.begin);
        }
    }
    // What remains on the stacks was never closed. Those tags keep valid false and are drawn as
    // typed.
    for (const auto& stack : open)
        for (size_t t : stack)
            problem("\"" + excerpt(cps, tags[t].begin, tags[t].end) + "\" is never closed", tags[t].begin);

    // Pass 3: apply the paired tags.
    int boldDepth = 0;
    std::vector<float> sizes;
    std::vector<glm::vec4> colors;
    // The tags were collected from left to right, so one index moving forward keeps pace with the
    // characters.
    size_t next = 0;
    for (size_t i = 0; i < out.size();) {
        while (next < tags.size() && (!tags[next].valid || tags[next].begin < i)) ++next;
        if (next < tags.size() && tags[next].begin == i) {
            const Tag& tag = tags[next++];
            // The tag's own characters take the bold and size in force before it, since the tag
            // acts only on what follows.
            for (size_t k = tag.begin; k < tag.end; ++k) {
                out[k].markup = true;
                out[k].bold = boldDepth > 0;
                // Zero means no size tag is in force.
                out[k].size = sizes.empty() ? 0 : sizes.back();
            }
            switch (tag.kind) {
                // A depth and not a flag, so in "<b><b>x</b>y</b>" the y is still bold.
                case TagKind::Bold: boldDepth += tag.closing ? -1 : 1; break;
                case TagKind::Size:
                    // There is an entry to remove, because pairing accepted a closing tag only
                    // with an earlier opening one. The enclosing size then applies again: in
                    // "<size=20>a<size=30>b</size>c</size>" c gets 20.
                    if (tag.closing) sizes.pop_back();
                    else sizes.push_back(tag.number);
                    break;
                case TagKind::Color:
                    if (tag.closing) colors.pop_back();
                    else colors.push_back(tag.color);
                    break;
                case TagKind::Quad:
                    // The '<' stands for the whole quad and carries its size; the rest of the tag
                    // stays flagged as markup.
                    out[tag.begin].markup = false;
                    out[tag.begin].placeholder = tag.number;
                    break;
            }
            i = tag.end;
            continue;
        }
        RichChar& rc = out[i++];
        rc.bold = boldDepth > 0;
        rc.size = sizes.empty() ? 0 : sizes.back();
        // Outside any color tag hasColor is left as it was, so the character claims no colour of
        // its own.
        if (!colors.empty()) {
            rc.hasColor = true;
            rc.color = colors.back();
        }
    }

    if (problems) *problems = problemCount;
    if (log && problemCount > 0) {
        // One warning covers the whole text: the first problem in words, then the number of
        // others.
        std::string line = "Text markup: " + firstProblem + " is drawn as plain text";
        if (problemCount > 1)
            line += " (" + std::to_string(problemCount - 1) + " more problem" + (problemCount > 2 ? "s" : "") + ")";
        line += " in \"" + excerpt(cps, 0, cps.size()) + "\"";
        Log::warning(line);
    }
}

} // namespace engine
