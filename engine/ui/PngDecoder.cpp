#include "engine/ui/PngDecoder.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstring>
#include <memory>

namespace engine {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
/// Every chunk is 12 bytes around its data: length, type, and the check sum after it.
constexpr std::size_t kChunkFrame = 12;

std::uint32_t be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

bool isType(const std::uint8_t* p, const char* type) { return std::memcmp(p, type, 4) == 0; }

/// What libpng is handed: the signature, the critical chunks (header, palette, image data,
/// end) and the transparency chunk, as runs of the file's own bytes. The side chunks (texts,
/// compressed or not, colour profiles, suggested palettes, anything unknown) are left out
/// before libpng sees them: none changes a pixel the game draws, and a compressed one can
/// inflate to gigabytes.
struct Chunks {
    std::vector<std::pair<std::size_t, std::size_t>> runs; ///< offset and length
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool ended = false; ///< IEND was reached
    bool damaged = false; ///< no IHDR first, or a chunk length beyond what a PNG allows
};

Chunks listChunks(const std::uint8_t* bytes, std::size_t size) {
    Chunks c;
    c.runs.emplace_back(0, sizeof kSignature);
    std::size_t at = sizeof kSignature;
    bool first = true;
    while (at + 8 <= size) {
        const std::uint32_t length = be32(bytes + at);
        const std::uint8_t* type = bytes + at + 4;
        if (length > 0x7FFFFFFFu) return c.damaged = true, c;
        if (first) {
            if (!isType(type, "IHDR") || length != 13 || at + 8 + 13 > size) return c.damaged = true, c;
            c.width = be32(bytes + at + 8);
            c.height = be32(bytes + at + 12);
            first = false;
        }
        const bool critical = (type[0] & 0x20) == 0;
        const std::size_t whole = std::min<std::size_t>(kChunkFrame + length, size - at);
        if (critical || isType(type, "tRNS")) {
            if (!c.runs.empty() && c.runs.back().first + c.runs.back().second == at) c.runs.back().second += whole;
            else c.runs.emplace_back(at, whole);
        }
        if (isType(type, "IEND")) {
            c.ended = true;
            break;
        }
        at += whole;
    }
    if (first) c.damaged = true;
    return c;
}

struct Decoding {
    PngDecoder::Image* out = nullptr;
    /// What a jump out of libpng means.
    PngDecoder::Status status = PngDecoder::Status::Damaged;
    std::size_t rowBytes = 0;
    std::size_t total = 0; ///< bytes of the whole picture
    bool interlaced = false;
    bool ended = false;
};

extern "C" void onPngError(png_structp png, png_const_charp message) {
    auto* d = static_cast<Decoding*>(png_get_error_ptr(png));
    if (d && message && d->out->detail.empty()) {
        try {
            d->out->detail = message;
        } catch (...) {
        }
    }
    png_longjmp(png, 1);
}

extern "C" void onPngWarning(png_structp, png_const_charp) {}

extern "C" void onPngInfo(png_structp png, png_infop info) {
    Decoding& d = *static_cast<Decoding*>(png_get_progressive_ptr(png));
    const png_byte colour = png_get_color_type(png, info);
    const png_byte depth = png_get_bit_depth(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Every kind of PNG comes out as 8-bit red, green, blue and alpha.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (transparency) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if ((colour & PNG_COLOR_MASK_ALPHA) == 0 && !transparency) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    d.rowBytes = width * 4;
    if (png_get_rowbytes(png, info) != d.rowBytes) png_error(png, "unexpected row layout");
    // Rows of a plain image come in order and are appended as they come: memory follows the
    // data there is, not only the size the header claims. An interlaced image's passes each
    // write across the whole picture.
    d.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    d.total = d.rowBytes * height;
    bool allocated = true;
    try {
        if (d.interlaced) d.out->rgba.assign(d.total, 0);
        else d.out->rgba.reserve(d.total);
    } catch (...) {
        allocated = false;
    }
    if (!allocated) {
        d.status = PngDecoder::Status::NoMemory;
        png_error(png, "out of memory");
    }
}

extern "C" void onPngRow(png_structp png, png_bytep row, png_uint_32 rowNumber, int) {
    Decoding& d = *static_cast<Decoding*>(png_get_progressive_ptr(png));
    const std::size_t at = static_cast<std::size_t>(rowNumber) * d.rowBytes;
    if (!row || d.rowBytes == 0 || at >= d.total) return;
    if (d.interlaced) {
        png_progressive_combine_row(png, d.out->rgba.data() + at, row);
    } else if (at == d.out->rgba.size()) {
        d.out->rgba.insert(d.out->rgba.end(), row, row + d.rowBytes); // within the reserve: no throw
    }
}

extern "C" void onPngEnd(png_structp png, png_infop) {
    static_cast<Decoding*>(png_get_progressive_ptr(png))->ended = true;
}

/// Runs libpng over the chosen runs of the file. Kept apart from any object with a
/// destructor: libpng leaves through longjmp.
PngDecoder::Status runLibpng(const std::uint8_t* bytes, const Chunks& chunks, const PngDecoder::Limits& limits,
                             Decoding* d) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, d, onPngError, onPngWarning);
    if (!png) return PngDecoder::Status::NoMemory;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return PngDecoder::Status::NoMemory;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return d->status;
    }
    // The same bounds again inside libpng, and a small cap on what it keeps of any chunk.
    png_set_user_limits(png, static_cast<png_uint_32>(limits.maxSide), static_cast<png_uint_32>(limits.maxSide));
    png_set_chunk_cache_max(png, 16);
    png_set_chunk_malloc_max(png, 64 * 1024);
    png_set_progressive_read_fn(png, d, onPngInfo, onPngRow, onPngEnd);
    // Fed a slice at a time: once the last row is in, libpng inflates nothing more, and the
    // rest of the image data is only read past.
    constexpr std::size_t kSlice = 64 * 1024;
    for (const auto& [offset, length] : chunks.runs)
        for (std::size_t done = 0; done < length && !d->ended; done += kSlice)
            png_process_data(png, info, const_cast<png_bytep>(bytes + offset + done), std::min(kSlice, length - done));
    png_destroy_read_struct(&png, &info, nullptr);
    if (!d->ended) return PngDecoder::Status::CutShort;
    return d->out->rgba.size() == d->total ? PngDecoder::Status::Ok : PngDecoder::Status::Damaged;
}

} // namespace

bool PngDecoder::hasSignature(const std::uint8_t* bytes, std::size_t size) {
    return bytes && size >= sizeof kSignature && std::memcmp(bytes, kSignature, sizeof kSignature) == 0;
}

PngDecoder::Status PngDecoder::decode(const std::uint8_t* bytes, std::size_t size, const Limits& limits, Image& out) {
    out = Image{};
    if (!hasSignature(bytes, size)) return Status::NotPng;
    const Chunks chunks = listChunks(bytes, size);
    out.width = static_cast<int>(std::min<std::uint32_t>(chunks.width, INT_MAX));
    out.height = static_cast<int>(std::min<std::uint32_t>(chunks.height, INT_MAX));
    if (chunks.damaged) return Status::Damaged;
    if (chunks.width > static_cast<std::uint32_t>(limits.maxSide) ||
        chunks.height > static_cast<std::uint32_t>(limits.maxSide) ||
        static_cast<long long>(chunks.width) * chunks.height > limits.maxPixels)
        return Status::TooLarge;
    if (chunks.width == 0 || chunks.height == 0) return Status::Damaged;
    if (!chunks.ended) return Status::CutShort;
    auto d = std::make_unique<Decoding>();
    d->out = &out;
    const Status status = runLibpng(bytes, chunks, limits, d.get());
    if (status != Status::Ok) out.rgba = std::vector<std::uint8_t>(); // its memory too
    return status;
}

} // namespace engine
