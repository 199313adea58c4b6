// Small PNG fixtures for tests: flat colours that tell the layers of a frame apart.
#include "support/TestImages.h"

#include "presentation/PictureFiles.h"

#include <png.h>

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

void writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
              bool opaque)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels = rgba;
    if (opaque) {
        image.format = PNG_FORMAT_RGB;
        pixels.clear();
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
        const Rgba c = row < height / 2 ? top : bottom;
        for (int col = 0; col < width; ++col)
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
    writePng(path, width, height, rgba, false);
}

std::string withClaimedSize(std::string png, unsigned width, unsigned height)
{
    const size_t ihdr = 16; // after the 8-byte signature, the length and the chunk type
    for (int i = 0; i < 4; ++i) {
        png[ihdr + i] = static_cast<char>(width >> (24 - 8 * i));
        png[ihdr + 4 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    for (int i = 0; i < 4; ++i)
        png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return png;
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TemporaryFolder::TemporaryFolder(const std::string& prefix)
{
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    root = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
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
        writeFlatPng(root + "/images/" + name, width, height, colour, opaque && colour.a == 255);
    };
    // A half-built fixture's files go with its folder, which is whole by now.
    for (const PictureFile& picture : picturesInLoadOrder)
        write(fileName(picture.path), coversPlayfield(picture.role));
    for (const auto& [name, source] : copies)
        fs::copy_file(source, fs::path(root) / "images" / name, fs::copy_options::overwrite_existing);
    previous = fs::current_path().string();
    fs::current_path(root);
}

FixtureImages::~FixtureImages()
{
    fs::current_path(previous);
}
