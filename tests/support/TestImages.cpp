// Small PNG fixtures for tests: flat colours that tell the layers of a frame apart.
#include "support/TestImages.h"

#include "presentation/PictureFiles.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {

// Takes four bytes per pixel whatever the file's format. A failed write throws, so a test stops
// here and not later on a missing picture.
void writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
              bool opaque)
{
    png_image image;
    // libpng's simplified interface wants the struct zeroed and its version set before use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels = rgba;
    if (opaque) {
        image.format = PNG_FORMAT_RGB;
        pixels.clear();
        // Drops every fourth byte: two pixels shrink from 8 bytes to 6, matching the RGB format
        // set above.
        for (size_t i = 0; i < rgba.size(); i += 4)
            pixels.insert(pixels.end(), &rgba[i], &rgba[i] + 3);
    }
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot write " + path);
}

// The whole-playfield pictures' colours as 0xrrggbb, each its own, in load order.
constexpr unsigned flatColours[] = {
#include "support/FlatColours.inc"
};

// The casts keep the low eight bits of each shift, so 0x123456 gives 0x12, 0x34 and 0x56.
Rgba opaqueColour(unsigned rgb)
{
    return Rgba{static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                static_cast<unsigned char>(rgb), 255};
}

// A picture's file name under images/, as the fixtures name it.
std::string fileName(const std::string& path)
{
    return fs::path(path).filename().string();
}

} // namespace

void writeFlatPng(const std::string& path, int width, int height, Rgba colour, bool opaque)
{
    std::vector<unsigned char> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, colour.a});
    writePng(path, width, height, rgba, opaque);
}

void writeSplitPng(const std::string& path, int width, int height, Rgba top, Rgba bottom)
{
    std::vector<unsigned char> rgba;
    for (int row = 0; row < height; ++row) {
        // An odd height gives the spare row to the bottom: of 5 rows, 2 are top and 3 bottom.
        const Rgba c = row < height / 2 ? top : bottom;
        for (int col = 0; col < width; ++col)
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
    writePng(path, width, height, rgba, false);
}

// Only the header changes; the image data still holds the rows of the old size. The PNG comes in
// by value, so the caller's bytes stay as they were.
std::string withClaimedSize(std::string png, unsigned width, unsigned height)
{
    // The header chunk follows the 8-byte signature: its length and type, then width and height first in its
    // 13 bytes of data, then its CRC.
    std::string header = png.substr(16, 13);
    for (int i = 0; i < 4; ++i) {
        // PNG stores numbers high byte first: a width of 300 becomes 0, 0, 1, 44.
        header[i] = static_cast<char>(width >> (24 - 8 * i));
        header[4 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    // The 25 bytes are length 4, type 4, data 13 and CRC 4. The new chunk is just as long, so the
    // chunks after it stay in place.
    return png.replace(8, 25, pngChunk("IHDR", header));
}

std::string pngChunk(const std::string& type, const std::string& data)
{
    std::string chunk;
    const auto put32 = [&chunk](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk += static_cast<char>(value >> shift);
    };
    put32(static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, hence the joined body.
    const std::string body = type + data;
    chunk += body;
    put32(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
    return chunk;
}

// The recipe must hold height full rows, at least one filter and a dataChunks of at least 1, since
// the code indexes and divides by them unchecked.
std::string encodePng(const PngRecipe& recipe)
{
    static const int channelsOf[] = {1, 0, 3, 1, 2, 0, 4};
    // Filters look back one whole pixel, or one byte when pixels are smaller: 4 for 8-bit RGBA, 1
    // for 1-bit grey.
    const std::size_t pixelBytes = std::max(1, channelsOf[recipe.colourType] * recipe.depth / 8);
    // Rounds up to whole bytes: 10 pixels of 1-bit grey take (10 + 7) / 8 = 2.
    const std::size_t rowBytes =
        (std::size_t(recipe.width) * channelsOf[recipe.colourType] * recipe.depth + 7) / 8;
    std::string filtered;
    const std::vector<unsigned char> zeros(rowBytes);
    for (unsigned y = 0; y < recipe.height; ++y) {
        const unsigned char* row = recipe.rows.data() + y * rowBytes;
        // Predictions use the unfiltered row above; the first row has zeros above it.
        const unsigned char* up = y ? row - rowBytes : zeros.data();
        const unsigned char filter = recipe.filters[y % recipe.filters.size()];
        filtered += static_cast<char>(filter);
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
            const int upLeft = i >= pixelBytes ? up[i - pixelBytes] : 0;
            const int guess = left + up[i] - upLeft;
            const int toLeft = std::abs(guess - left), toUp = std::abs(guess - up[i]),
                      toUpLeft = std::abs(guess - upLeft);
            // Ties go to left, then up, then upper left, the order a decoder also uses. With left
            // 10, up 20 and upper left 15 the guess is 15, so upper left wins.
            const int paeth = toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up[i] : upLeft;
            const int predictions[] = {0, left, up[i], (left + up[i]) / 2, paeth};
            // The difference wraps modulo 256: 3 minus 250 is stored as 9, and a decoder's 250 + 9
            // wraps back to 3.
            filtered += static_cast<char>(row[i] - (filter < 5 ? predictions[filter] : 0));
        }
    }
    std::vector<Bytef> packed(compressBound(filtered.size()));
    // Goes in as the buffer's capacity and comes back as the compressed length, which the cutting
    // below relies on.
    uLongf packedSize = packed.size();
    compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(filtered.data()), filtered.size(),
              9);

    std::string header;
    for (const std::uint32_t side : {recipe.width, recipe.height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header += static_cast<char>(side >> shift);
    header += {static_cast<char>(recipe.depth), static_cast<char>(recipe.colourType), 0, 0,
               static_cast<char>(recipe.interlace)};
    std::string png = "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header);
    for (const auto& [type, data] : recipe.extraChunks)
        png += pngChunk(type, data);
    // Rounded up so that the pieces never outnumber dataChunks: 10 bytes in 3 chunks are cut 4, 4
    // and 2.
    const std::size_t piece = (packedSize + recipe.dataChunks - 1) / recipe.dataChunks;
    for (std::size_t at = 0; at < packedSize; at += piece)
        png += pngChunk("IDAT", std::string(packed.begin() + at,
                                            packed.begin() + std::min<std::size_t>(at + piece, packedSize)));
    return png + pngChunk("IEND", "");
}

std::string readBytes(const std::string& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TemporaryFolder::TemporaryFolder(const std::string& prefix)
{
    // mkdtemp replaces the six X's in place, so the string must be writable, and root is taken
    // from it afterwards.
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    root = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // The overload with an error code doesn't throw on a failed removal; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

std::string TemporaryFolder::path(const std::string& name) const
{
    return (fs::path(root) / name).string();
}

Rgba FixtureImages::defaultColour(const std::string& name)
{
    static const std::map<std::string, Rgba> colours = [] {
        std::map<std::string, Rgba> byName;
        size_t next = 0;
        // Only playfield-covering pictures use up a colour, so the table needs an entry for each
        // of them, and changing the load order changes which picture gets which.
        for (const PictureFile& picture : picturesInLoadOrder)
            if (coversPlayfield(picture.role))
                byName[fileName(picture.path)] = opaqueColour(flatColours[next++]);
        return byName;
    }();
    const auto found = colours.find(name);
    return found != colours.end() ? found->second : Rgba{255, 255, 255, 0};
}

FixtureImages::FixtureImages(const std::map<std::string, Rgba>& overrides,
                             const std::set<std::string>& missing,
                             const std::map<std::string, std::string>& copies)
{
    const std::string root = folder.dir();
    fs::create_directory(fs::path(root) / "images");
    auto write = [&](const std::string& name, bool opaque) {
        if (missing.count(name)) return;
        const auto found = overrides.find(name);
        const Rgba colour = found != overrides.end() ? found->second : defaultColour(name);
        const int width = opaque ? 256 : 64, height = opaque ? 192 : 64;
        // An override with alpha below 255 keeps its alpha channel even on a playfield picture.
        writeFlatPng(root + "/images/" + name, width, height, colour, opaque && colour.a == 255);
    };
    // A half-built fixture's files go with its folder, which is whole by now.
    for (const PictureFile& picture : picturesInLoadOrder)
        write(fileName(picture.path), coversPlayfield(picture.role));
    // Runs after the flat pictures are written, so a copy replaces one of the same name, and
    // before the directory change, so relative sources resolve from the caller's directory.
    for (const auto& [name, source] : copies)
        fs::copy_file(source, fs::path(root) / "images" / name, fs::copy_options::overwrite_existing);
    previous = fs::current_path().string();
    fs::current_path(root);
}

FixtureImages::~FixtureImages()
{
    // Leaves the folder before the member's destructor removes it. Fixtures that overlap must end
    // in reverse order, since each returns to the directory it found.
    fs::current_path(previous);
}
