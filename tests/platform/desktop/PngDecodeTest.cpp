// Tests of decoding a PNG file: what a damaged header may cost before the picture is refused.
#include "platform/desktop/PngDecode.h"

#include "support/FolderTest.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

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
