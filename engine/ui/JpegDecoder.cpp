#include "engine/ui/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace engine {

namespace {

/// libjpeg's error manager ends the process on an error; this one jumps back to the decode
/// with libjpeg's words kept, and keeps its warnings off the terminal.
struct ErrorJump {
    jpeg_error_mgr manager{};
    std::jmp_buf back{};
    char words[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void jumpBack(j_common_ptr cinfo) {
    auto* jump = reinterpret_cast<ErrorJump*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, jump->words);
    std::longjmp(jump->back, 1);
}

void keepQuiet(j_common_ptr) {}

/// libjpeg only warns of corrupt image data and goes on with grey or garbled blocks; that is
/// a damaged picture here. Warnings of harmless oddities (stray bytes between markers, a newer
/// JFIF version, an unknown Adobe transform, a broken colour profile) are let pass.
void warnOrStop(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    switch (cinfo->err->msg_code) {
        case JWRN_ARITH_BAD_CODE:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_HIT_MARKER:
        case JWRN_JPEG_EOF:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL:
        case JWRN_BOGUS_PROGRESSION: jumpBack(cinfo);
        default: break;
    }
}

/// A CMYK or YCCK row (as libjpeg gives it, Adobe's inverted when the file says so) to RGBA.
void cmykToRgba(const JSAMPLE* in, std::uint8_t* out, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 4) {
        const unsigned k = inverted ? in[3] : 255u - in[3];
        for (int c = 0; c < 3; ++c) {
            const unsigned ink = inverted ? in[c] : 255u - in[c];
            out[c] = static_cast<std::uint8_t>((ink * k + 127) / 255);
        }
        out[3] = 255;
    }
}

} // namespace

int JpegDecoder::scaleFor(int width, int height, const Limits& limits) {
    const long long longSide = width > height ? width : height, shortSide = width > height ? height : width;
    for (int d = 8; d > 1; d /= 2)
        if ((longSide + d - 1) / d >= limits.minLongSide && (shortSide + d - 1) / d >= limits.minShortSide) return d;
    return 1;
}

bool JpegDecoder::readSize(const std::uint8_t* bytes, std::size_t size, int& width, int& height) {
    jpeg_decompress_struct cinfo{};
    ErrorJump jump;
    cinfo.err = jpeg_std_error(&jump.manager);
    jump.manager.error_exit = jumpBack;
    jump.manager.output_message = keepQuiet;
    if (setjmp(jump.back)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    width = static_cast<int>(cinfo.image_width);
    height = static_cast<int>(cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

JpegDecoder::Status JpegDecoder::decode(const std::uint8_t* bytes, std::size_t size, const Limits& limits, Image& out) {
    out = Image{};
    // Only plain values live between the jump's mark and libjpeg's calls: the pixels are the
    // caller's (out), so nothing is left behind when an error jumps back here.
    jpeg_decompress_struct cinfo{};
    ErrorJump jump;
    cinfo.err = jpeg_std_error(&jump.manager);
    jump.manager.error_exit = jumpBack;
    jump.manager.output_message = keepQuiet;
    jump.manager.emit_message = warnOrStop;
    if (setjmp(jump.back)) {
        const bool noMemory =
            jump.manager.msg_code == JERR_OUT_OF_MEMORY || jump.manager.msg_code == JERR_NO_BACKING_STORE;
        jpeg_destroy_decompress(&cinfo);
        out.rgba.clear();
        out.rgba.shrink_to_fit();
        out.detail = jump.words;
        return noMemory ? Status::NoMemory : Status::Damaged;
    }
    jpeg_create_decompress(&cinfo);
    // Beyond this, libjpeg would need a backing file (which it has not) and fails instead.
    cinfo.mem->max_memory_to_use = static_cast<long>(limits.maxWorkBytes);
    jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    out.declaredWidth = static_cast<int>(cinfo.image_width);
    out.declaredHeight = static_cast<int>(cinfo.image_height);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned>(scaleFor(out.declaredWidth, out.declaredHeight, limits));
    jpeg_calc_output_dimensions(&cinfo);
    const std::size_t rowBytes = static_cast<std::size_t>(cinfo.output_width) * 4;
    if (cinfo.output_width == 0 || cinfo.output_height == 0 || rowBytes * cinfo.output_height > limits.maxOutputBytes) {
        jpeg_destroy_decompress(&cinfo);
        return Status::NoMemory;
    }
    jpeg_start_decompress(&cinfo);
    const JDIMENSION w = cinfo.output_width, h = cinfo.output_height;
    out.rgba.resize(rowBytes * h);
    JSAMPARRAY cmykRow =
        cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, w * 4, 1) : nullptr;
    const bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < h) {
        std::uint8_t* row = out.rgba.data() + rowBytes * cinfo.output_scanline;
        if (cmyk) {
            if (jpeg_read_scanlines(&cinfo, cmykRow, 1) == 1) cmykToRgba(cmykRow[0], row, w, inverted);
        } else {
            JSAMPROW rows[1] = {row};
            jpeg_read_scanlines(&cinfo, rows, 1);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    return Status::Ok;
}

} // namespace engine
