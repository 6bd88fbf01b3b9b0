/*
 * Reads a PNG or JPEG picture into RGBA bytes. load checks the path and file size and passes the
 * contents to decode, which goes from cheap tests to costly ones: signature, length, header,
 * dimensions, end of data, then the pixels. A refusal puts a readable sentence in error and
 * returns false. The output picture is written after decoding has succeeded, so a refused file
 * leaves it as it was.
 */
#include "engine/ui/ImageFile.h"

#include <stb_image.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// The kind of picture is told by its first bytes; the file's extension plays no part.
bool isPng(const std::vector<std::uint8_t>& b) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}

bool isJpeg(const std::vector<std::uint8_t>& b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

/// A JPEG's data ends with the end-of-image marker; stb_image decodes a cut one without a word.
bool jpegEnds(const std::vector<std::uint8_t>& b) {
    // Searches backwards for the marker and accepts up to 64 bytes after it. Writing the bound as
    // i + 64 avoids unsigned wrap-around in files shorter than that, and i >= 2 keeps both reads
    // inside the data.
    for (size_t i = b.size(); i >= 2 && i + 64 >= b.size(); --i)
        if (b[i - 2] == 0xFF && b[i - 1] == 0xD9) return true;
    return false;
}

/// A PNG ends with its IEND chunk.
bool pngEnds(const std::vector<std::uint8_t>& b) {
    static const std::uint8_t iend[8] = {0, 0, 0, 0, 'I', 'E', 'N', 'D'};
    // The closing chunk is 12 bytes: length, type and checksum. The first 8 are compared and the
    // checksum is not. The minimum of 20 is the 8-byte signature plus this chunk, which must be
    // the very end of the data.
    return b.size() >= 20 && std::memcmp(b.data() + b.size() - 12, iend, 8) == 0;
}

std::string sizeText(int w, int h) { return std::to_string(w) + " \u00d7 " + std::to_string(h); }

} // namespace

bool ImageFile::load(const fs::path& path, ImageFile& out, std::string& error) {
    // A path ending in a separator has no file name, so messages then show the whole path.
    const std::string name = path.filename().string().empty() ? path.string() : path.filename().string();
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // The comma operator stores the message and then returns false; the other refusals use the
    // same form.
    if (ec || !fs::exists(st)) return error = "\"" + name + "\" cannot be found.", false;
    if (fs::is_directory(st)) return error = "\"" + name + "\" is a folder, not a picture.", false;
    if (!fs::is_regular_file(st)) return error = "\"" + name + "\" is not a file.", false;
    const std::uintmax_t bytes = fs::file_size(path, ec);
    if (ec) return error = "\"" + name + "\" cannot be read.", false;
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (bytes > kMaxFileBytes)
        return error = "\"" + name + "\" is too big (more than " + std::to_string(kMaxFileBytes >> 20) + " MB).", false;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> data(static_cast<size_t>(bytes));
    // Reading fewer bytes than the size promised counts as a failure. An empty file passes with
    // nothing to read and is refused by decode's signature test.
    if (!in || !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size())))
        return error = "\"" + name + "\" cannot be read.", false;
    return decode(data, name, out, error);
}

bool ImageFile::decode(const std::vector<std::uint8_t>& bytes, const std::string& name, ImageFile& out,
                       std::string& error) {
    const bool png = isPng(bytes), jpeg = isJpeg(bytes);
    if (!png && !jpeg) return error = "\"" + name + "\" is not a PNG or JPEG picture.", false;
    // stb_image takes the length as an int, so a longer buffer could not be described to it.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return error = "\"" + name + "\" is too big.", false;
    const auto* data = bytes.data();
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The header first: the size is checked before a single pixel is decoded.
    if (!stbi_info_from_memory(data, size, &w, &h, &channels)) {
        // The reader turns down sizes it could never decode without saying so; a PNG's header
        // says its size plainly.
        const bool ihdr = png && bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0;
        // PNG numbers are stored high byte first: 00 01 86 A0 reads as 100000. The first byte is
        // widened before the shift so that a value of 0x80 or more cannot overflow an int.
        auto be32 = [&](size_t at) {
            return static_cast<long long>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
        };
        // Width and height sit at offsets 16 and 20, after the signature and the chunk's length
        // and type. Without a readable PNG header both stay 0 and the file is reported as damaged.
        const long long pw = ihdr ? be32(16) : 0, ph = ihdr ? be32(20) : 0;
        // The sides are tested first, so the product is formed from two values already within
        // kMaxSide.
        if (pw > kMaxSide || ph > kMaxSide || pw * ph > kMaxPixels)
            return error = "\"" + name + "\" is too large (" + std::to_string(pw) + " \u00d7 " + std::to_string(ph) +
                           "); at most " + std::to_string(kMaxSide) + " pixels a side and " +
                           std::to_string(kMaxPixels / 1'000'000) + " million in all.", false;
        return error = "\"" + name + "\" is damaged: its header cannot be read.", false;
    }
    if (w < kMinSide || h < kMinSide)
        return error = "\"" + name + "\" is too small (" + sizeText(w, h) + "); it needs at least " +
                       sizeText(kMinSide, kMinSide) + " pixels.", false;
    if (w > kMaxSide || h > kMaxSide || static_cast<long long>(w) * h > kMaxPixels)
        return error = "\"" + name + "\" is too large (" + sizeText(w, h) + "); at most " + std::to_string(kMaxSide) +
                       " pixels a side and " + std::to_string(kMaxPixels / 1'000'000) + " million in all.", false;
    if ((png && !pngEnds(bytes)) || (jpeg && !jpegEnds(bytes)))
        return error = "\"" + name + "\" is cut short: the file ends before the picture does.", false;
    // The final 4 asks for four channels whatever the file holds, which is why the copy below
    // takes w * h * 4 bytes; channels receives the file's own count.
    unsigned char* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        return error = "\"" + name + "\" is damaged" + (reason ? std::string(" (") + reason + ")" : std::string()) + ".",
               false;
    }
    out.width = w;
    out.height = h;
    // The pixels are copied because stb_image owns its buffer, which has to go back through
    // stbi_image_free.
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

} // namespace engine
