#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// A picture is the content of one board: a palette of numbered colours and a grid of cells.
// Pictures are UTF-8 text files in assets/pictures/ (see assets/pictures/README.md):
//
//   # Lines starting with '#' are comments (before the grid only).
//   title: Strawberry
//   title_zh: 草莓
//   white: .                     background cells: "white" tiles that take no gem
//   emptyboard: _                optional second background kind: "emptyboard" holes/frame
//   colour: 1 r #D7263D red      number, symbol, #RRGGBB, optional name
//   colour: 2 g #3A9D23 leaf
//   grid:
//   ..gg..
//   .rrrr.
//   ..rr..
//
// Header lines are `key: value` with the keys title (required), title_zh (optional, defaults
// to the title), white and emptyboard (optional), colour (one line per colour number) and
// grid (last; nothing after the colon). A symbol is one printable ASCII character other than
// '#' and space, and each symbol and each colour number is used once. Colour numbers run
// from 1 to N without gaps, in any order of lines; they are written in plain decimal (no
// sign, no leading zero, at most 99). Titles hold at most 100 characters. Each grid row is one line of symbols, the top row first (the far
// edge of the board, largest Z); every row has the same length, at most kMaxColumns, and
// there are at most kMaxRows rows. Trailing spaces and a CR before the line end are ignored;
// the grid ends at the first blank line, after which only blank lines and comments may
// follow. Every colour number needs at least one cell: a board with an empty colour could
// never be finished. A UTF-8 byte-order mark at the start is skipped.
//
// Errors name the file, the 1-based line and the 1-based column in characters.

/// Why a picture could not be read, and where.
struct PictureError {
    std::string file; ///< The file (or source name) that was read.
    int line = 0; ///< 1-based line of the fault; 0 when the whole file is at fault.
    int column = 0; ///< 1-based column (in characters) of the fault; 0 with line 0.
    std::string message; ///< What is wrong, in words.

    /// "file:line:column: message", or "file: message" when no line is at fault.
    std::string text() const;
};

struct PictureResult;

/// One board's picture: size, numbered palette, cells and titles. Immutable once read.
class Picture {
public:
    /// The board's tile pitch in world units.
    static constexpr float kPitch = 0.25f;
    /// Most columns of a grid (the board scene scales big boards to the pen's range).
    static constexpr int kMaxColumns = 512;
    /// Most rows of a grid.
    static constexpr int kMaxRows = 512;
    /// World X at the middle of the pen's X range; the grid is centred on it.
    static constexpr float kCentreX = 0.025f;
    /// World Z of the near edge of the bottom row.
    static constexpr float kNearZ = -1.5f;
    /// Largest file load() reads.
    static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

    /// One palette entry.
    struct Colour {
        int number = 0; ///< Colour number, 1..N.
        char symbol = 0; ///< Grid symbol of this colour.
        std::uint8_t r = 0; ///< Red, 0..255.
        std::uint8_t g = 0; ///< Green, 0..255.
        std::uint8_t b = 0; ///< Blue, 0..255.
        std::string name; ///< Optional description ("leaf green"); may be empty.
    };

    /// What one grid cell holds.
    struct Cell {
        enum class Kind : std::uint8_t { Colour, White, EmptyBoard };
        Kind kind = Kind::White; ///< A numbered tile or one of the two background kinds.
        int colour = 0; ///< 1..N when kind is Colour, otherwise 0.

        /// True for a numbered tile that takes a gem.
        bool isColour() const { return kind == Kind::Colour; }
    };

    /// Reads and checks a picture file (at most kMaxFileBytes). Never throws.
    static PictureResult load(const std::filesystem::path& path);
    /// Reads and checks picture text; `sourceName` names it in errors. Never throws.
    static PictureResult parse(std::string_view text, std::string_view sourceName);

    /// Number of columns (1..kMaxColumns).
    int width() const { return width_; }
    /// Number of rows (1..kMaxRows).
    int height() const { return height_; }
    /// N, the number of colour numbers (at least 1).
    int colourCount() const { return static_cast<int>(colours_.size()); }
    /// All colours, entry k - 1 holding colour number k.
    const std::vector<Colour>& colours() const { return colours_; }
    /// Colour number `number` (1..N); throws std::out_of_range outside it.
    const Colour& colour(int number) const;
    /// Cell at `column` (0 = left) and `row` (0 = top, the far edge); throws std::out_of_range
    /// outside the grid.
    const Cell& cell(int column, int row) const;
    /// Number of cells of colour number `number` (1..N); 0 outside the range.
    int tileCount(int number) const;
    /// English title.
    const std::string& title() const { return title_; }
    /// Chinese title (the English one when the file gives none).
    const std::string& titleZh() const { return titleZh_; }

    /// The tile name of a cell on the board: the decimal colour number, "white" or "emptyboard".
    static std::string tileName(const Cell& cell);
    /// World X of the centre of `column`, the grid centred on kCentreX.
    float centreX(int column) const;
    /// World Z of the centre of `row`, the bottom row's near edge at kNearZ.
    float centreZ(int row) const;

private:
    friend class PictureParser;
    Picture() = default;

    int width_ = 0;
    int height_ = 0;
    std::vector<Colour> colours_;
    std::vector<Cell> cells_;
    std::vector<int> tileCounts_;
    std::string title_;
    std::string titleZh_;
};

/// Either a picture or the error that stopped it.
struct PictureResult {
    std::optional<Picture> picture; ///< Set on success.
    PictureError error; ///< Meaningful only when `picture` is empty.

    /// True when a picture was read.
    explicit operator bool() const { return picture.has_value(); }
};

} // namespace game
