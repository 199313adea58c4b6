// Tests of decoding a PNG file: the fast path for the common kind gives libpng's pixels and leaves the rest
// to libpng, and what a damaged header may cost before the picture is refused.
#include "platform/desktop/PngDecode.h"

#include "platform/desktop/PngFastPath.h"
#include "presentation/PictureFiles.h"
#include "support/FolderTest.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// The largest single allocation since the last reset, counted by this program's own operator new.
std::atomic<std::size_t> largestAllocation{0};
// Allocations larger than this fail, as they would once memory has run out.
std::atomic<std::size_t> mostThatCanBeAllocated{SIZE_MAX};

} // namespace

void* operator new(std::size_t size)
{
    std::size_t seen = largestAllocation.load();
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
    }
    if (size > mostThatCanBeAllocated) throw std::bad_alloc();
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}

// GCC takes these for mismatched with the standard operator new they replace; they are its pair here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
#pragma GCC diagnostic pop

namespace {

using PngDecodeTest = FolderTest;

} // namespace

TEST_F(PngDecodeTest, AHeaderClaimingMoreThanItsFileCouldHoldCostsNothing)
{
    // A flat 2000 by 2000 picture packs its 16 MB into a few kilobytes: far, but not impossibly, dense.
    writeFlatPng(path("dense.png"), 2000, 2000, {7, 8, 9, 255}, true);
    writeFlatPng(path("small.png"), 64, 64, {7, 8, 9, 255}, true);
    writeBytes(path("claims-more.png"), withClaimedSize(readBytes(path("small.png")), 16000, 16000));
    struct Case {
        const char* name;
        unsigned width; // 0: refused
        std::size_t mostAllocated;
    };
    for (const Case& c : {Case{"dense.png", 2000, 17'000'000}, Case{"claims-more.png", 0, 1'000'000}}) {
        largestAllocation = 0;
        const DecodedPng picture = decodePng(path(c.name).c_str(), 16384);
        EXPECT_EQ(picture.width, c.width) << c.name;
        EXPECT_EQ(picture.whole(), c.width != 0) << c.name;
        EXPECT_LT(largestAllocation.load(), c.mostAllocated) << c.name;
    }
}

TEST_F(PngDecodeTest, RunningOutOfMemoryForThePixelsGivesNothingAndThrowsNothing)
{
    writeFlatPng(path("dense.png"), 2000, 2000, {7, 8, 9, 255}, true);
    DecodedPng picture;
    mostThatCanBeAllocated = 1'000'000;
    EXPECT_NO_THROW(picture = decodePng(path("dense.png").c_str(), 16384));
    mostThatCanBeAllocated = SIZE_MAX;
    EXPECT_FALSE(picture.whole());
    EXPECT_EQ(picture.width, 0u);
}

namespace {

// While it lives, allocations larger than most fail; however the test ends, they succeed again after.
class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t most) { mostThatCanBeAllocated = most; }
    ~AllocationLimit() { mostThatCanBeAllocated = SIZE_MAX; }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

// Flat pictures of kinds the fast path passes on to libpng from their header alone, each whole and
// decodable. (A common header with an unusual chunk after it is the fast path's to refuse.)
std::vector<std::pair<std::string, std::string>> kindsForLibpng(unsigned width, unsigned height)
{
    const auto flat = [width, height](unsigned char colourType, unsigned char depth, std::size_t pixelBytes) {
        PngRecipe recipe;
        recipe.width = width;
        recipe.height = height;
        recipe.colourType = colourType;
        recipe.depth = depth;
        recipe.rows.assign(std::size_t(width) * height * pixelBytes, 0x5a);
        return recipe;
    };
    PngRecipe palette = flat(3, 8, 1);
    // Every pixel is entry 0x5a of the palette, so it has 0x5b entries of three bytes.
    palette.extraChunks = {{"PLTE", std::string(0x5b * 3, '\x07')}};
    return {{"grey.png", encodePng(flat(0, 8, 1))},
            {"grey-and-alpha.png", encodePng(flat(4, 8, 2))},
            {"palette.png", encodePng(palette)},
            {"sixteen-bit.png", encodePng(flat(2, 16, 6))}};
}

} // namespace

// What guards libpng's path against a damaged header, tested where only it decides: a file that claims a
// 16000 by 16000 picture is refused before anything is allocated for the gigabyte it would take.
TEST_F(PngDecodeTest, LibpngRefusesAHeaderClaimingMoreThanItsFileCouldHoldWithoutAllocating)
{
    // A guard gone is then seen asking for the gigabyte, and refused it rather than given it.
    const AllocationLimit limit(100'000'000);
    for (const auto& [name, bytes] : kindsForLibpng(16, 16)) {
        writeBytes(path(name), withClaimedSize(bytes, 16000, 16000));
        DecodedPng fast;
        ASSERT_EQ(decodeCommonPng(path(name).c_str(), 16384, fast), FastPathResult::NotCommon) << name;
        largestAllocation = 0;
        const DecodedPng picture = decodePng(path(name).c_str(), 16384);
        EXPECT_EQ(picture.width, 0u) << name;
        EXPECT_FALSE(picture.whole()) << name;
        EXPECT_LT(largestAllocation.load(), 1'000'000u) << name;
    }
}

// Memory that runs out for the pixels of a picture that could be real costs libpng's path its picture, and
// nothing else: the same file decodes once memory is there again.
TEST_F(PngDecodeTest, LibpngRunningOutOfMemoryForThePixelsGivesNothingAndThrowsNothing)
{
    for (const auto& [name, bytes] : kindsForLibpng(600, 600)) {
        writeBytes(path(name), bytes);
        DecodedPng fast;
        ASSERT_EQ(decodeCommonPng(path(name).c_str(), 16384, fast), FastPathResult::NotCommon) << name;
        DecodedPng picture;
        {
            // The picture's 1.44 MB of RGBA cannot be had.
            const AllocationLimit limit(1'000'000);
            EXPECT_NO_THROW(picture = decodePng(path(name).c_str(), 16384)) << name;
        }
        EXPECT_FALSE(picture.whole()) << name;
        EXPECT_EQ(picture.width, 0u) << name;
        const DecodedPng again = decodePng(path(name).c_str(), 16384);
        EXPECT_EQ(again.width, 600u) << name;
        EXPECT_TRUE(again.whole()) << name;
    }
}

namespace {

// Pixels no two neighbours share, so that a filter undone wrongly shows.
std::vector<unsigned char> noise(std::size_t bytes, unsigned seed)
{
    std::vector<unsigned char> out(bytes);
    for (std::size_t i = 0; i < bytes; ++i) {
        seed = seed * 1103515245u + 12345u;
        out[i] = static_cast<unsigned char>(seed >> 16);
    }
    return out;
}

PngRecipe noisyPicture(unsigned char colourType, std::vector<unsigned char> filters, int dataChunks)
{
    PngRecipe recipe;
    recipe.width = 13;
    recipe.height = 11;
    recipe.colourType = colourType;
    recipe.rows = noise(std::size_t(13) * 11 * (colourType == 2 ? 3 : 4), colourType * 100u + filters.size());
    recipe.filters = std::move(filters);
    recipe.dataChunks = dataChunks;
    return recipe;
}

// The recipe's pixels as the decoder gives them: RGBA, opaque where the file has no alpha.
std::vector<unsigned char> asRgba(const PngRecipe& recipe)
{
    if (recipe.colourType == 6) return recipe.rows;
    std::vector<unsigned char> rgba;
    for (std::size_t i = 0; i < recipe.rows.size(); i += 3)
        rgba.insert(rgba.end(), {recipe.rows[i], recipe.rows[i + 1], recipe.rows[i + 2], 255});
    return rgba;
}

} // namespace

// The common kind, RGB or RGBA at 8 bits, takes the fast path, whatever its filters and however its data is
// cut into chunks, and gives exactly the pixels libpng gives: the file's own and the game's real pictures.
TEST_F(PngDecodeTest, TheCommonKindTakesTheFastPathToLibpngsPixels)
{
    struct Case {
        std::string name;
        PngRecipe recipe;
    };
    std::vector<Case> cases;
    for (const unsigned char colourType : {2, 6}) {
        const std::string kind = colourType == 2 ? "rgb" : "rgba";
        for (unsigned char filter = 0; filter < 5; ++filter)
            cases.push_back(
                {kind + "-filter" + std::to_string(filter) + ".png", noisyPicture(colourType, {filter}, 1)});
        cases.push_back({kind + "-every-filter-in-4-chunks.png",
                         noisyPicture(colourType, {0, 1, 2, 3, 4, 4, 3, 2, 1}, 4)});
    }
    PngRecipe marked = noisyPicture(2, {2}, 1);
    marked.extraChunks = {{"sRGB", std::string(1, '\0')}};
    cases.push_back({"srgb-note.png", marked});
    for (const Case& c : cases) {
        writeBytes(path(c.name), encodePng(c.recipe));
        DecodedPng fast;
        ASSERT_EQ(decodeCommonPng(path(c.name).c_str(), 1024, fast), FastPathResult::Decoded) << c.name;
        EXPECT_EQ(fast.pixels, asRgba(c.recipe)) << c.name;
        EXPECT_EQ(fast.pixels, decodePngWithLibpng(path(c.name).c_str(), 1024).pixels) << c.name;
    }
    for (const PictureFile& picture : picturesInLoadOrder) {
        const std::string real = std::string(DUSKMERE_SOURCE_DIR) + "/" + (picture.path + 2);
        DecodedPng fast;
        ASSERT_EQ(decodeCommonPng(real.c_str(), 1024, fast), FastPathResult::Decoded) << real;
        const DecodedPng slow = decodePngWithLibpng(real.c_str(), 1024);
        EXPECT_EQ(fast.width, slow.width) << real;
        EXPECT_EQ(fast.height, slow.height) << real;
        EXPECT_TRUE(fast.pixels == slow.pixels) << real;
    }
}

// Every other kind, and every file with anything amiss, is left to libpng, which then answers exactly as it
// always has: a damaged file still gives nothing, an unusual one its picture.
TEST_F(PngDecodeTest, OtherKindsAndDamagedFilesAreLibpngsToJudge)
{
    const PngRecipe good = noisyPicture(2, {1, 2, 4}, 2);
    const std::string goodBytes = encodePng(good);
    const std::size_t firstData = goodBytes.find("IDAT") - 4;
    const auto withRecipe = [&good](auto change) {
        PngRecipe recipe = good;
        change(recipe);
        return encodePng(recipe);
    };
    std::string badCrc = goodBytes, badHeaderCrc = goodBytes;
    badCrc[firstData + 10] = static_cast<char>(badCrc[firstData + 10] ^ 0x20);
    badHeaderCrc[30] = static_cast<char>(badHeaderCrc[30] ^ 0x01);
    const std::string endless = goodBytes.substr(0, goodBytes.size() - 12);
    // The same rows in one image data chunk, with bytes after the end of its compressed stream.
    const std::string whole = withRecipe([](PngRecipe& r) { r.dataChunks = 1; });
    const std::size_t dataAt = whole.find("IDAT") + 4;
    const std::size_t dataLength = std::size_t(static_cast<unsigned char>(whole[dataAt - 6])) << 8 |
                                   static_cast<unsigned char>(whole[dataAt - 5]);
    const std::string trailing = whole.substr(0, dataAt - 8) +
                                 pngChunk("IDAT", whole.substr(dataAt, dataLength) + "more") +
                                 pngChunk("IEND", "");
    const std::string cutData = goodBytes.substr(0, firstData) +
                                pngChunk("IDAT", goodBytes.substr(firstData + 8, 20)) + pngChunk("IEND", "");
    const std::pair<std::string, std::string> files[] = {
        {"grey.png", withRecipe([](PngRecipe& r) {
             r.colourType = 0;
             r.rows.resize(std::size_t(r.width) * r.height);
         })},
        {"sixteen-bit.png", withRecipe([](PngRecipe& r) {
             r.depth = 16;
             r.rows.resize(r.rows.size() * 2, 9);
         })},
        {"with-gamma.png", withRecipe([](PngRecipe& r) {
             r.extraChunks = {{"gAMA", std::string("\0\0\xaf\xc8", 4)}};
         })},
        {"with-transparency.png", withRecipe([](PngRecipe& r) {
             r.extraChunks = {{"tRNS", std::string("\0\1\0\2\0\3", 6)}};
         })},
        {"with-text.png", withRecipe([](PngRecipe& r) {
             r.extraChunks = {{"tEXt", std::string("Title\0Dusk", 10)}};
         })},
        {"interlaced.png", withRecipe([](PngRecipe& r) { r.interlace = 1; })},
        {"bad-crc.png", badCrc},
        {"bad-header-crc.png", badHeaderCrc},
        {"no-end.png", endless},
        {"data-cut-short.png", cutData},
        {"unknown-filter.png", withRecipe([](PngRecipe& r) {
             r.filters = {2, 2, 2, 7};
         })},
        {"rows-missing.png", withClaimedSize(withRecipe([](PngRecipe& r) {
                                                 r.height = 5;
                                                 r.rows.resize(std::size_t(r.width) * 5 * 3);
                                             }),
                                             good.width, good.height)},
        {"data-after-the-stream.png", trailing},
        // Read a piece at a time by libpng, never whole into memory.
        {"far-larger-than-its-picture.png", goodBytes + std::string(1 << 21, '\x55')},
    };
    for (const auto& [name, bytes] : files) {
        writeBytes(path(name), bytes);
        DecodedPng fast;
        EXPECT_EQ(decodeCommonPng(path(name).c_str(), 1024, fast), FastPathResult::NotCommon) << name;
        const DecodedPng decoded = decodePng(path(name).c_str(), 1024);
        EXPECT_EQ(decoded.pixels, decodePngWithLibpng(path(name).c_str(), 1024).pixels) << name;
    }
}
