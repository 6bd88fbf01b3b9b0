/*
 * Turns a picture file, or bytes already read, into RGBA8 pixels, or into one sentence saying why
 * it cannot. load checks the path and file size, reads the whole file and hands it to decode,
 * which picks PNG or JPEG by the leading bytes, not by the file's extension. Both routes apply the
 * same limits on sides and area. out is written only once decoding has succeeded, so a refused
 * picture leaves the caller's earlier one in place.
 */
#include "engine/ui/ImageFile.h"

#include "engine/ui/ImageOrientation.h"
#include "engine/ui/JpegDecoder.h"
#include "engine/ui/PngDecoder.h"

#include <cstdint>
#include <fstream>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// FF D8 is the start-of-image marker, and the third FF begins the marker that must follow it.
bool isJpeg(const std::vector<std::uint8_t>& b) {
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

/// A JPEG's data ends with the end-of-image marker; libjpeg decodes a cut one with only a warning.
bool jpegEnds(const std::vector<std::uint8_t>& b) {
    // Looks backwards for the marker with up to 64 stray bytes after it: in a 1000-byte file the
    // pair is tried at offsets 998 down to 934. The test i >= 2 keeps i - 2 from wrapping below
    // zero.
    for (size_t i = b.size(); i >= 2 && i + 64 >= b.size(); --i)
        if (b[i - 2] == 0xFF && b[i - 1] == 0xD9) return true;
    return false;
}

std::string sizeText(int w, int h) { return std::to_string(w) + " \u00d7 " + std::to_string(h); }

} // namespace

bool ImageFile::load(const fs::path& path, ImageFile& out, std::string& error) {
    // A path that ends in a separator has no filename, so the whole path is quoted instead.
    const std::string name = path.filename().string().empty() ? path.string() : path.filename().string();
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // The comma form used throughout assigns the sentence first and then returns false.
    if (ec || !fs::exists(st)) return error = "\"" + name + "\" cannot be found.", false;
    if (fs::is_directory(st)) return error = "\"" + name + "\" is a folder, not a picture.", false;
    if (!fs::is_regular_file(st)) return error = "\"" + name + "\" is not a file.", false;
    const std::uintmax_t bytes = fs::file_size(path, ec);
    if (ec) return error = "\"" + name + "\" cannot be read.", false;
    // Checked before the buffer is allocated. Exactly 209,715,200 bytes still pass, and shifting
    // that by 20 gives the 200 shown.
    if (bytes > kMaxFileBytes)
        return error = "\"" + name + "\" is too big (more than " + std::to_string(kMaxFileBytes >> 20) + " MB).", false;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> data(static_cast<size_t>(bytes));
    // read also fails when fewer bytes arrive than file_size promised, so a half-filled buffer is
    // not decoded.
    if (!in || !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size())))
        return error = "\"" + name + "\" cannot be read.", false;
    return decode(data, name, out, error);
}

bool ImageFile::decode(const std::vector<std::uint8_t>& bytes, const std::string& name, ImageFile& out,
                       std::string& error) {
    const bool png = PngDecoder::hasSignature(bytes.data(), bytes.size()), jpeg = isJpeg(bytes);
    const std::string quoted = "\"" + name + "\"";
    if (!png && !jpeg) return error = quoted + " is not a PNG or JPEG picture.", false;
    // load stops at 200 MB already, so this bound matters to callers that pass bytes to decode
    // directly.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return error = quoted + " is too big.", false;
    const std::string damaged = quoted + " is damaged: the picture in it cannot be read.";
    const std::string tooLarge = " is too large for this computer's memory.";
    const std::string cutShort = quoted + " is cut short: the file ends before the picture does.";
    auto sizeChecked = [&](int w, int h) {
        if (w < kMinSide || h < kMinSide)
            return error = quoted + " is too small (" + sizeText(w, h) + "); it needs at least " +
                           sizeText(kMinSide, kMinSide) + " pixels.",
                   false;
        // Both limits are needed: 10000 by 6000 passes the side limit, but its 60,000,000 pixels
        // exceed the area limit.
        if (w > kMaxSide || h > kMaxSide || static_cast<long long>(w) * h > kMaxPixels)
            return error = quoted + " is too large (" + sizeText(w, h) + "); at most " + std::to_string(kMaxSide) +
                           " pixels a side and " + std::to_string(kMaxPixels / 1'000'000) + " million in all.",
                   false;
        return true;
    };
    if (png) {
        // Its size is read and checked before any pixel, and the decoding is bounded by it.
        PngDecoder::Image image;
        switch (PngDecoder::decode(bytes.data(), bytes.size(), {kMaxSide, kMaxPixels}, image)) {
            case PngDecoder::Status::Ok: break;
            case PngDecoder::Status::TooLarge: return sizeChecked(image.width, image.height);
            case PngDecoder::Status::CutShort: return error = cutShort, false;
            case PngDecoder::Status::NoMemory: return error = quoted + tooLarge, false;
            default: return error = damaged, false;
        }
        if (!sizeChecked(image.width, image.height)) return false;
        out.width = image.width;
        out.height = image.height;
        // Moved, not copied, because the largest accepted picture takes 200,000,000 bytes.
        out.rgba = std::move(image.rgba);
        return true;
    }
    // The header first: the size is checked before a single pixel is decoded.
    int w = 0, h = 0;
    if (!JpegDecoder::readSize(bytes.data(), bytes.size(), w, h)) return error = damaged, false;
    if (!sizeChecked(w, h)) return false;
    // Comes after the size check, so a photo both oversized and cut is reported as too large, and
    // before the costly decoding.
    if (!jpegEnds(bytes)) return error = cutShort, false;
    // A large photo is decoded already scaled down, to no fewer pixels than a picture needs.
    JpegDecoder::Image image;
    switch (JpegDecoder::decode(bytes.data(), bytes.size(), {}, image)) {
        case JpegDecoder::Status::Ok: break;
        case JpegDecoder::Status::NoMemory: return error = quoted + tooLarge, false;
        default: return error = damaged, false;
    }
    // These can be smaller than the w and h checked above. The turn below needs the decoded size,
    // and takes the orientation from the file's bytes because the pixels do not carry it.
    out.width = image.width;
    out.height = image.height;
    out.rgba = std::move(image.rgba);
    // A phone keeps a portrait photo's pixels sideways and says so in the file.
    ImageOrientation::apply(ImageOrientation::read(bytes.data(), bytes.size()), out.width, out.height, out.rgba);
    return true;
}

} // namespace engine
