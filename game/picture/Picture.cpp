/*
 * Reads picture text into a checked palette and grid of cells, and answers lookups on the result.
 * load() reads the file's bytes and hands them to parse(), which runs a one-use PictureParser over
 * them line by line. Header lines fill a symbol table and a list of colours, "grid:" turns that
 * list into the final palette, and each row is then translated through the symbol table into cells
 * and tile counts. A fault travels up as false with the error stored, so a picture is returned
 * only when the checks have passed.
 */
#include "game/picture/Picture.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace game {

namespace {

// The colour() parser step enforces this by allowing two digits at most, and startGrid() sizes its
// lookup table from it, so the limits must change together.
constexpr int kMaxNumber = 99;
constexpr int kMaxTitleChars = 100;

// A carriage return is not a space here: readLine() strips it at the end of a line, and one
// further in stays part of the text.
bool isSpace(char c) { return c == ' ' || c == '\t'; }

// UTF-8 continuation bytes have the bit form 10xxxxxx, so counting the other bytes counts
// characters.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

/// 1-based column, in characters, of byte `byte` of a valid UTF-8 line.
int columnOf(std::string_view line, size_t byte) {
    // In "é:" the colon is at byte 2, but only one character starts before it, so its column is 2.
    // Passing the line's size gives the column just past the end.
    int column = 1;
    for (size_t i = 0; i < byte && i < line.size(); ++i)
        if (!isContinuation(static_cast<unsigned char>(line[i]))) ++column;
    return column;
}

/// Byte index of the first byte that breaks UTF-8 in `s`, or npos when all of it is valid.
size_t firstBadUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t len = 0;
        // The smallest code point that needs `len` bytes; anything below it is an overlong form.
        unsigned min = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2, min = 0x80, cp = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, min = 0x800, cp = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, min = 0x10000, cp = c & 0x07u;
        } else {
            return i;
        }
        // A sequence cut off by the end of the line is reported at its lead byte, like the other
        // faults below.
        if (i + len > s.size()) return i;
        for (size_t k = 1; k < len; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if (!isContinuation(d)) return i;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (d & 0x3Fu);
        }
        // Refuses overlong forms (C0 80 decodes to 0, below 0x80), values past the end of Unicode,
        // and the surrogate range, which UTF-8 may not encode.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
        i += len;
    }
    return std::string_view::npos;
}

// Everything accepted is below 128, so a symbol can index the parser's symbols_ table directly.
bool isSymbol(char c) { return c > ' ' && c < 0x7F && c != '#'; }

// The -1 doubles as the validity test when colour() checks a #RRGGBB value.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// Text of a character for a message: printable ASCII as itself, anything else as a code.
std::string describe(std::string_view line, size_t byte) {
    auto c = static_cast<unsigned char>(line[byte]);
    if (c > ' ' && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
    if (c == ' ') return "a space";
    if (c == '\t') return "a tab";
    if (c >= 0x80) {
        // Takes the whole character, not one byte of it, so the message stays valid UTF-8.
        size_t end = byte + 1;
        while (end < line.size() && isContinuation(static_cast<unsigned char>(line[end]))) ++end;
        return "'" + std::string(line.substr(byte, end - byte)) + "'";
    }
    // One hex digit for each half of the byte: 0x1B is written as '1' and then 'B'.
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("control character 0x") + kHex[c >> 4] + kHex[c & 15];
}

/// A word of a header value and where it starts in its line.
struct Token {
    // A view into the parsed text, so a token must not outlive it.
    std::string_view text;
    size_t byte = 0;
};

// Offsets count from the start of `line`, not from `from`, so they can go straight to columnOf().
std::vector<Token> tokens(std::string_view line, size_t from) {
    std::vector<Token> out;
    size_t i = from;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) ++i;
        // Blanks at the end add no empty token; each token has at least one character, which lets
        // colour() read num[0] without a length check.
        if (i >= line.size()) break;
        size_t start = i;
        while (i < line.size() && !isSpace(line[i])) ++i;
        out.push_back({line.substr(start, i - start), start});
    }
    return out;
}

/// Where a symbol was declared, to report a second use of it.
struct SymbolUse {
    // None marks a symbol that no header line has declared, and it is the state of a fresh table.
    enum class What { None, Colour, White, EmptyBoard } what = What::None;
    int number = 0;
};

/// A colour line as read, before the numbers are checked for gaps.
struct ColourLine {
    // The position is kept beside the colour because gaps and unused colours come to light only
    // later, and their errors point back to this line.
    Picture::Colour colour;
    int line = 0;
    int numberColumn = 0;
    int symbolColumn = 0;
};

} // namespace

std::string PictureError::text() const {
    if (line <= 0) return file + ": " + message;
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

PictureResult Picture::load(const std::filesystem::path& path) {
    PictureResult result;
    const std::string file = path.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        result.error = {file, 0, 0, ec ? "cannot read the file: " + ec.message() : "not a file"};
        return result;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        result.error = {file, 0, 0, "cannot read the file: " + ec.message()};
        return result;
    }
    // The limit itself is allowed: a file of exactly 1048576 bytes is still read.
    if (size > kMaxFileBytes) {
        result.error = {file, 0, 0, "the file is larger than " + std::to_string(kMaxFileBytes) + " bytes"};
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<size_t>(size), '\0');
    // The read also fails when fewer than `size` bytes arrive, for example when the file shrank
    // after its size was taken.
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(size))) {
        result.error = {file, 0, 0, "cannot read the file"};
        return result;
    }
    return parse(text, file);
}

/// Reads picture text line by line, in three stages: the header's "key: value" lines, the
/// grid's rows, and what may follow the grid (comments and blank lines only). Each step
/// returns false, with the error set, at the first fault.
class PictureParser {
public:
    // Only a view of the name is kept, so the caller's string must outlive the parser.
    explicit PictureParser(std::string_view sourceName) : source_(sourceName) {}

    PictureResult run(std::string_view text) {
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        // The picture and the result are moved out, so a parser serves for one run only.
        if (readLines(text) && finish()) result_.picture = std::move(picture_);
        return std::move(result_);
    }

private:
    enum class Stage { Header, Grid, After };

    /// A header line split at its colon.
    struct HeaderLine {
        std::string_view line, key, value;
        size_t valueStart = 0;
        int keyColumn = 0, valueColumn = 0;
    };

    // Returns false so that a check can record its error and stop in a single return statement.
    bool fail(int line, int column, std::string message) {
        result_.error = {std::string(source_), line, column, std::move(message)};
        return false;
    }

    bool readLines(std::string_view text) {
        size_t pos = 0;
        // The `<=` gives an empty text one empty line, so it still reaches finish() with a line
        // number of 1.
        while (pos <= text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(pos, end - pos);
            const bool last = end == text.size();
            pos = end + 1;
            ++lineNumber_;
            // A newline at the very end starts no new line: "a\n" counts as one line, so the count
            // is taken back.
            if (last && line.empty() && lineNumber_ > 1) {
                --lineNumber_;
                break;
            }
            if (!readLine(line)) return false;
        }
        return true;
    }

    bool readLine(std::string_view line) {
        // Runs before the other checks because columns and messages further on rely on whole
        // characters.
        if (size_t bad = firstBadUtf8(line); bad != std::string_view::npos)
            return fail(lineNumber_, columnOf(line, bad), "the text is not valid UTF-8");
        while (!line.empty() && (isSpace(line.back()) || line.back() == '\r')) line.remove_suffix(1);
        size_t first = 0;
        while (first < line.size() && isSpace(line[first])) ++first;
        const bool blank = first == line.size();

        // Comments are not recognised inside the grid: a row starting with '#' goes to gridRow()
        // and is refused, since '#' cannot be declared as a symbol.
        if (stage_ == Stage::Grid) {
            if (!blank) return gridRow(line);
            // The first blank line closes the grid for good. If it comes straight after "grid:",
            // the height stays 0 and finish() reports an empty grid.
            stage_ = Stage::After;
            return true;
        }
        if (blank || line[first] == '#') return true;
        if (stage_ == Stage::After)
            return fail(lineNumber_, static_cast<int>(first) + 1,
                        "text after the end of the grid (grid rows may not be separated by blank lines)");
        return headerLine(line, first);
    }

    bool gridRow(std::string_view line) {
        // The number of rows stored so far is also the index of this row, as height_ grows only
        // once a row is complete.
        const int row = picture_.height_;
        if (row >= Picture::kMaxRows)
            return fail(lineNumber_, 1, "the grid has more than " + std::to_string(Picture::kMaxRows) + " rows");
        for (size_t i = 0; i < line.size(); ++i) {
            if (i >= static_cast<size_t>(Picture::kMaxColumns))
                return fail(lineNumber_, columnOf(line, i),
                            "the grid is wider than " + std::to_string(Picture::kMaxColumns) + " columns");
            auto c = static_cast<unsigned char>(line[i]);
            // The test for 128 must come first, because the table has only 128 entries. Leading
            // spaces end up here too, as a space cannot be declared.
            if (c >= 128 || symbols_[c].what == SymbolUse::What::None)
                return fail(lineNumber_, columnOf(line, i), "unknown symbol " + describe(line, i));
        }
        const int columns = static_cast<int>(line.size());
        if (row == 0) {
            picture_.width_ = columns;
        } else if (columns != picture_.width_) {
            // Points at the first column where the two rows differ in length: with a first row of
            // 6, a row of 5 is reported at column 6 and a row of 8 at column 7.
            return fail(lineNumber_, std::min(columns, picture_.width_) + 1,
                        "this row has " + std::to_string(columns) + " columns, the first row has " +
                            std::to_string(picture_.width_));
        }
        // Cells are added only after the whole row has passed, one row after another, which is the
        // layout cell() counts on.
        for (char ch : line) {
            const SymbolUse& use = symbols_[static_cast<unsigned char>(ch)];
            Picture::Cell cell;
            if (use.what == SymbolUse::What::Colour) {
                cell.kind = Picture::Cell::Kind::Colour;
                cell.colour = use.number;
                // The index is in range because startGrid() has refused gaps, so no number exceeds
                // the size of the counts.
                ++picture_.tileCounts_[static_cast<size_t>(use.number - 1)];
            } else {
                cell.kind =
                    use.what == SymbolUse::What::White ? Picture::Cell::Kind::White : Picture::Cell::Kind::EmptyBoard;
            }
            picture_.cells_.push_back(cell);
        }
        ++picture_.height_;
        return true;
    }

    bool headerLine(std::string_view line, size_t first) {
        // The first colon splits the line and later ones belong to the value: "title: A: B" has
        // the value "A: B".
        const size_t colon = line.find(':', first);
        if (colon == std::string_view::npos) return fail(lineNumber_, columnOf(line, first), "expected 'key: value'");
        HeaderLine h;
        h.line = line;
        h.key = line.substr(first, colon - first);
        while (!h.key.empty() && isSpace(h.key.back())) h.key.remove_suffix(1);
        // With nothing after the colon this stops at the line's size, so the value is empty and
        // its column lies just past the end.
        h.valueStart = colon + 1;
        while (h.valueStart < line.size() && isSpace(line[h.valueStart])) ++h.valueStart;
        h.value = line.substr(h.valueStart);
        h.keyColumn = columnOf(line, first);
        h.valueColumn = columnOf(line, h.valueStart);

        if (h.key == "title" || h.key == "title_zh") return title(h);
        if (h.key == "white" || h.key == "emptyboard") return background(h);
        if (h.key == "colour") return colour(h);
        if (h.key == "grid") return startGrid(h);
        return fail(lineNumber_, h.keyColumn, "unknown key '" + std::string(h.key) + "'");
    }

    /// Claims a symbol; returns why it cannot be claimed, or nothing.
    std::string declareSymbol(const Token& t, SymbolUse use) {
        if (t.text.size() != 1 || !isSymbol(t.text[0]))
            return "a symbol is one printable ASCII character other than '#'";
        // Colours and backgrounds share this one table, so a symbol cannot stand for two things,
        // whichever line comes first.
        SymbolUse& slot = symbols_[static_cast<unsigned char>(t.text[0])];
        if (slot.what != SymbolUse::What::None) {
            const std::string owner = slot.what == SymbolUse::What::Colour  ? "colour " + std::to_string(slot.number)
                                      : slot.what == SymbolUse::What::White ? "white"
                                                                            : "emptyboard";
            return "symbol '" + std::string(t.text) + "' is already used by " + owner;
        }
        slot = use;
        return {};
    }

    bool title(const HeaderLine& h) {
        const std::string key(h.key);
        bool& have = key == "title" ? haveTitle_ : haveTitleZh_;
        if (have) return fail(lineNumber_, h.keyColumn, key + " is given twice");
        if (h.value.empty()) return fail(lineNumber_, h.valueColumn, key + " is empty");
        // The column just past the end, less one, is the number of characters, so a Chinese title
        // is not charged for its extra bytes.
        if (columnOf(h.value, h.value.size()) - 1 > kMaxTitleChars)
            return fail(lineNumber_, h.valueColumn,
                        key + " is longer than " + std::to_string(kMaxTitleChars) + " characters");
        // Tabs are let through inside a title; other control characters below the space are
        // refused, including a carriage return in mid-line.
        for (size_t i = 0; i < h.value.size(); ++i)
            if (static_cast<unsigned char>(h.value[i]) < ' ' && h.value[i] != '\t')
                return fail(lineNumber_, columnOf(h.line, h.valueStart + i), key + " holds " + describe(h.value, i));
        have = true;
        (key == "title" ? picture_.title_ : picture_.titleZh_) = std::string(h.value);
        return true;
    }

    bool background(const HeaderLine& h) {
        auto t = tokens(h.line, h.valueStart);
        // A surplus symbol is reported at the second token, a missing one where the value should
        // begin.
        if (t.size() != 1)
            return fail(lineNumber_, t.size() > 1 ? columnOf(h.line, t[1].byte) : h.valueColumn,
                        std::string(h.key) + " takes exactly one symbol");
        const SymbolUse use{h.key == "white" ? SymbolUse::What::White : SymbolUse::What::EmptyBoard, 0};
        if (std::string why = declareSymbol(t[0], use); !why.empty())
            return fail(lineNumber_, columnOf(h.line, t[0].byte), why);
        return true;
    }

    bool colour(const HeaderLine& h) {
        auto t = tokens(h.line, h.valueStart);
        if (t.size() < 3)
            return fail(lineNumber_, t.empty() ? h.valueColumn : columnOf(h.line, h.line.size()),
                        "expected 'colour: <number> <symbol> #RRGGBB [name]'");
        ColourLine cl;
        cl.line = lineNumber_;
        cl.numberColumn = columnOf(h.line, t[0].byte);
        cl.symbolColumn = columnOf(h.line, t[1].byte);
        const std::string_view num = t[0].text;
        const bool digits = std::all_of(num.begin(), num.end(), [](char c) { return c >= '0' && c <= '9'; });
        // Two digits at most keep the number within 99, and refusing a leading '0' rules out both
        // "0" and "07".
        if (!digits || num.size() > 2 || num[0] == '0')
            return fail(lineNumber_, cl.numberColumn,
                        "a colour number is written 1 to " + std::to_string(kMaxNumber) + ", without leading zeros");
        int number = 0;
        for (char c : num) number = number * 10 + (c - '0');
        // Duplicates must be caught here: startGrid() takes the number of lines as N, which holds
        // only if the numbers are distinct.
        for (const ColourLine& other : colourLines_)
            if (other.colour.number == number)
                return fail(
                    lineNumber_, cl.numberColumn,
                    "colour " + std::to_string(number) + " is already defined on line " + std::to_string(other.line));
        if (std::string why = declareSymbol(t[1], {SymbolUse::What::Colour, number}); !why.empty())
            return fail(lineNumber_, cl.symbolColumn, why);
        const std::string_view hex = t[2].text;
        // The length is tested first, so the fixed positions hex[1] to hex[6] read below exist.
        const bool hexOk = hex.size() == 7 && hex[0] == '#' &&
                           std::all_of(hex.begin() + 1, hex.end(), [](char c) { return hexDigit(c) >= 0; });
        if (!hexOk) return fail(lineNumber_, columnOf(h.line, t[2].byte), "a colour is written #RRGGBB");
        cl.colour.number = number;
        cl.colour.symbol = t[1].text[0];
        // Two hex digits make one channel: D7 is 13 * 16 + 7 = 215.
        cl.colour.r = static_cast<std::uint8_t>(hexDigit(hex[1]) * 16 + hexDigit(hex[2]));
        cl.colour.g = static_cast<std::uint8_t>(hexDigit(hex[3]) * 16 + hexDigit(hex[4]));
        cl.colour.b = static_cast<std::uint8_t>(hexDigit(hex[5]) * 16 + hexDigit(hex[6]));
        // The name runs from the fourth token to the end of the line, so it may hold several
        // words, as in "leaf green".
        if (t.size() > 3) cl.colour.name = std::string(h.line.substr(t[3].byte));
        colourLines_.push_back(std::move(cl));
        return true;
    }

    /// "grid:" ends the header: the palette must then run from 1 to N without gaps.
    bool startGrid(const HeaderLine& h) {
        if (!h.value.empty()) return fail(lineNumber_, h.valueColumn, "the grid starts on the line after 'grid:'");
        // Kept so that an empty grid can be reported at its "grid:" line once the whole text has
        // been read.
        gridLine_ = lineNumber_;
        if (!haveTitle_) return fail(lineNumber_, h.keyColumn, "no 'title:' before the grid");
        if (colourLines_.empty()) return fail(lineNumber_, h.keyColumn, "no 'colour:' before the grid");
        const int n = static_cast<int>(colourLines_.size());
        // Indexed by colour number, with slot 0 left unused. The pointers stay valid because no
        // colour line is added after this point.
        std::vector<const ColourLine*> byNumber(static_cast<size_t>(kMaxNumber + 1), nullptr);
        for (const ColourLine& cl : colourLines_) byNumber[static_cast<size_t>(cl.colour.number)] = &cl;
        for (int k = 1; k <= n; ++k) {
            if (byNumber[static_cast<size_t>(k)]) continue;
            // Finds the smallest number above the gap to place the error. With colours 1, 2 and 4,
            // n is 3, so 3 is missing and the error points at 4. `next` is always found: n
            // distinct numbers with one of 1 to n missing must include one above n.
            const ColourLine* next = nullptr;
            for (const ColourLine& cl : colourLines_)
                if (cl.colour.number > k && (!next || cl.colour.number < next->colour.number)) next = &cl;
            return fail(next->line, next->numberColumn,
                        "colour numbers run from 1 to " + std::to_string(n) + " without gaps, but " +
                            std::to_string(k) + " is missing");
        }
        // Stored in order of number, whatever the order of the lines, so colour k is entry k - 1.
        for (int k = 1; k <= n; ++k) picture_.colours_.push_back(byNumber[static_cast<size_t>(k)]->colour);
        picture_.tileCounts_.assign(static_cast<size_t>(n), 0);
        stage_ = Stage::Grid;
        return true;
    }

    /// The checks of the whole file: a grid with rows, and a cell for every colour.
    bool finish() {
        // Still being in the header means that "grid:" never came; the error goes to the last line
        // read.
        if (stage_ == Stage::Header) return fail(std::max(lineNumber_, 1), 1, "no 'grid:' in the file");
        if (picture_.height_ == 0) return fail(gridLine_, 1, "the grid is empty");
        // Walks the lines as written, so the first unused colour in the file is the one reported.
        for (const ColourLine& cl : colourLines_)
            if (picture_.tileCounts_[static_cast<size_t>(cl.colour.number - 1)] == 0)
                return fail(cl.line, cl.symbolColumn,
                            "colour " + std::to_string(cl.colour.number) + " ('" + std::string(1, cl.colour.symbol) +
                                "') has no cell in the grid, so the board could never be finished");
        // Waits until the end because title_zh may come before title in the header.
        if (!haveTitleZh_) picture_.titleZh_ = picture_.title_;
        return true;
    }

    std::string_view source_;
    PictureResult result_;
    Picture picture_;
    // Indexed by ASCII code; filled by header lines and read by grid rows, which is why "grid:"
    // has to come last in the header.
    std::array<SymbolUse, 128> symbols_{};
    std::vector<ColourLine> colourLines_;
    bool haveTitle_ = false;
    bool haveTitleZh_ = false;
    Stage stage_ = Stage::Header;
    int gridLine_ = 0;
    int lineNumber_ = 0;
};

PictureResult Picture::parse(std::string_view text, std::string_view sourceName) {
    return PictureParser(sourceName).run(text);
}

const Picture::Colour& Picture::colour(int number) const {
    if (number < 1 || number > colourCount()) throw std::out_of_range("no colour number " + std::to_string(number));
    return colours_[static_cast<size_t>(number - 1)];
}

const Picture::Cell& Picture::cell(int column, int row) const {
    if (column < 0 || column >= width_ || row < 0 || row >= height_)
        throw std::out_of_range("no cell " + std::to_string(column) + "," + std::to_string(row));
    // Cells lie row by row from the top: in a grid 6 wide, column 2 of row 1 is entry 1 * 6 + 2 =
    // 8.
    return cells_[static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(column)];
}

int Picture::tileCount(int number) const {
    // Unlike colour(), a number out of range is answered with 0 rather than an exception.
    if (number < 1 || number > colourCount()) return 0;
    return tileCounts_[static_cast<size_t>(number - 1)];
}

std::string Picture::tileName(const Cell& cell) {
    switch (cell.kind) {
        case Cell::Kind::Colour: return std::to_string(cell.colour);
        case Cell::Kind::White: return "white";
        case Cell::Kind::EmptyBoard: return "emptyboard";
    }
    // Reached only if `kind` holds a value outside the enum.
    return "white";
}

float Picture::centreX(int column) const {
    // The half steps to the middle of the column, and half the width centres the grid. With 6
    // columns, column 0 lies at 0.025 - 2.5 * 0.25 = -0.6 and column 5 at 0.65.
    return kCentreX + (static_cast<float>(column) + 0.5f - static_cast<float>(width_) * 0.5f) * kPitch;
}

// Rows count from the far edge, so the index is turned round. With 3 rows, row 2 lies at -1.5 +
// 0.5 * 0.25 = -1.375 and row 0 at -0.875.
float Picture::centreZ(int row) const { return kNearZ + (static_cast<float>(height_ - 1 - row) + 0.5f) * kPitch; }

} // namespace game
