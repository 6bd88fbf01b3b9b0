#pragma once
#include <cstdint>
#include <glm/vec4.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

/// One code point of a rich text with the style the markup gives it.
struct RichChar {
    char32_t codePoint = 0;
    /// Byte offset of its UTF-8 form in the source text.
    uint32_t byteOffset = 0;
    /// Part of a tag: laid out as a zero-size quad, never drawn.
    bool markup = false;
    /// Inside <b>...</b>.
    bool bold = false;
    /// Font size from the innermost <size=N>; 0 means the label's own size.
    float size = 0;
    /// Colour from the innermost <color=...>; when absent, the label's colour.
    bool hasColor = false;
    glm::vec4 color{1, 1, 1, 1};
    /// Above 0 on the first character of a <quad ... size=N ...> tag: an undrawn N x N box
    /// on the baseline that reserves room for an inline image (the rest of the tag is markup).
    float placeholder = 0;
};

/// The markup of UI labels:
///   <b>...</b>                 bold
///   <size=N>...</size>         font size N (a positive number up to 1000)
///   <color=V>...</color>       V is #RRGGBB, #RRGGBBAA or a colour name (white, black, red,
///                              green, blue, yellow, grey/gray, orange, ...), optionally quoted
///   <quad name=X size=N ... /> an empty N x N box (inline images are drawn over it)
///   "\n"                       line break (plain character)
/// Tags of one kind nest; kinds may interleave. Malformed markup (unknown tag, bad value,
/// opening tag never closed, closing tag with no opening one, "<" + letter with no ">") is
/// kept as plain text, and each parse with problems logs one warning. Never throws.
class RichText {
public:
    /// One entry per code point of `utf8` (see Utf8 for how bad bytes decode), in order.
    /// With `markup` false, every character is plain text. `problems`, when given, receives
    /// the number of malformed tags found; `log` false keeps the warning quiet.
    static std::vector<RichChar> parse(std::string_view utf8, bool markup = true, int* problems = nullptr,
                                       bool log = true);
    /// As above, into `out` (its storage is reused: a label re-parsed often stays off the heap).
    static void parse(std::string_view utf8, std::vector<RichChar>& out, bool markup = true, int* problems = nullptr,
                      bool log = true);
    /// A colour value of <color=...>; empty when it is not one.
    static std::optional<glm::vec4> parseColor(std::string_view value);
};

} // namespace engine
