#pragma once
// Picture files made by tests to attack the decoders: PNG decompression bombs (a small file
// whose compressed image data or text inflates to gigabytes) and JPEG photos that carry an
// Exif orientation.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace hostile {

inline void put32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
}

inline std::string pngChunk(const char* type, const std::string& data) {
    std::string c;
    put32(c, static_cast<uint32_t>(data.size()));
    c.append(type, 4);
    c += data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    put32(c, static_cast<uint32_t>(crc));
    return c;
}

/// A zlib stream of `mebibytes` MiB of zero bytes, built without inflating or deflating that
/// much: one MiB deflated and flushed to a byte boundary, repeated, then the end and the check.
inline std::string zerosStream(uint32_t mebibytes) {
    const std::vector<Bytef> zeros(1u << 20, 0);
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::vector<Bytef> block(64 * 1024);
    z.next_in = const_cast<Bytef*>(zeros.data());
    z.avail_in = static_cast<uInt>(zeros.size());
    z.next_out = block.data();
    z.avail_out = static_cast<uInt>(block.size());
    deflate(&z, Z_FULL_FLUSH);
    const std::string one(reinterpret_cast<const char*>(block.data()), block.size() - z.avail_out);
    z.next_out = block.data();
    z.avail_out = static_cast<uInt>(block.size());
    deflate(&z, Z_FINISH);
    const std::string end(reinterpret_cast<const char*>(block.data()), block.size() - z.avail_out);
    deflateEnd(&z);
    std::string s = "\x78\xDA";
    s.reserve(2 + one.size() * mebibytes + end.size() + 4);
    uLong check = adler32(0, nullptr, 0);
    const uLong oneCheck = adler32(adler32(0, nullptr, 0), zeros.data(), static_cast<uInt>(zeros.size()));
    for (uint32_t i = 0; i < mebibytes; ++i) {
        s += one;
        check = adler32_combine(check, oneCheck, static_cast<z_off_t>(zeros.size()));
    }
    s += end;
    put32(s, static_cast<uint32_t>(check));
    return s;
}

enum class Bomb { ImageData, CompressedText, InternationalText };

/// A PNG that declares `side` x `side` RGBA pixels (all clear) and carries `mebibytes` MiB of
/// zeros compressed: in its image data (far past its rows), or in a zTXt or iTXt text chunk
/// before an honest image.
inline std::string bombPng(Bomb where, int side, uint32_t mebibytes) {
    std::string header;
    put32(header, static_cast<uint32_t>(side));
    put32(header, static_cast<uint32_t>(side));
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    png += pngChunk("IHDR", header);
    const uint32_t rowsMiB = (static_cast<uint32_t>(side) * (1u + 4u * static_cast<uint32_t>(side)) >> 20) + 1;
    if (where == Bomb::CompressedText) png += pngChunk("zTXt", std::string("Comment\0\0", 9) + zerosStream(mebibytes));
    if (where == Bomb::InternationalText)
        png += pngChunk("iTXt", std::string("Comment\0\1\0\0\0", 12) + zerosStream(mebibytes));
    const std::string data = zerosStream(where == Bomb::ImageData ? mebibytes : rowsMiB);
    // Split as encoders do, in chunks of 64 KiB.
    for (size_t at = 0; at < data.size(); at += 65536) png += pngChunk("IDAT", data.substr(at, 65536));
    png += pngChunk("IEND", "");
    return png;
}

/// An Exif block (APP1) holding only an orientation, in the byte order asked for.
inline std::string exifOrientation(int orientation, bool bigEndian) {
    auto u16 = [&](std::string& s, unsigned v) {
        if (bigEndian) {
            s.push_back(static_cast<char>(v >> 8));
            s.push_back(static_cast<char>(v & 0xFF));
        } else {
            s.push_back(static_cast<char>(v & 0xFF));
            s.push_back(static_cast<char>(v >> 8));
        }
    };
    auto u32 = [&](std::string& s, uint32_t v) {
        u16(s, bigEndian ? v >> 16 : v & 0xFFFF);
        u16(s, bigEndian ? v & 0xFFFF : v >> 16);
    };
    std::string tiff = bigEndian ? "MM" : "II";
    u16(tiff, 42);
    u32(tiff, 8); // the first directory
    u16(tiff, 1); // of one entry: the orientation, a SHORT held in the entry
    u16(tiff, 0x0112);
    u16(tiff, 3);
    u32(tiff, 1);
    u16(tiff, static_cast<unsigned>(orientation));
    u16(tiff, 0);
    u32(tiff, 0); // no next directory
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    std::string app1 = "\xFF\xE1";
    app1.push_back(static_cast<char>((body.size() + 2) >> 8));
    app1.push_back(static_cast<char>((body.size() + 2) & 0xFF));
    return app1 + body;
}

/// `jpeg` (a whole JPEG file) with an Exif orientation put right after its start marker.
inline std::string withOrientation(const std::string& jpeg, int orientation, bool bigEndian) {
    return jpeg.substr(0, 2) + exifOrientation(orientation, bigEndian) + jpeg.substr(2);
}

/// A flat grey JPEG of `w` x `h`, written with libjpeg a row at a time (a 7000 x 7000 one is a
/// few hundred KB and never held as pixels); a progressive one makes libjpeg keep all its
/// coefficients while it decodes.
inline std::vector<std::uint8_t> flatJpeg(int w, int h, bool progressive = false) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 75, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(w) * 3, 128);
    JSAMPROW rows[1] = {row.data()};
    while (cinfo.next_scanline < cinfo.image_height) jpeg_write_scanlines(&cinfo, rows, 1);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

} // namespace hostile
