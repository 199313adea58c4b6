// The common kind of PNG decoded without libpng: the chunks walked and checked here, the image data
// inflated by libdeflate in one call, and each row's filter undone as it is widened to RGBA.
#include "platform/desktop/PngFastPath.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <libdeflate.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The signature, then the header chunk: its length, its type, 13 bytes and its CRC.
constexpr std::size_t headBytes = 33;
// A chunk's length, type and CRC around its data.
constexpr std::size_t chunkFrame = 12;

std::uint32_t bigEndian(const unsigned char* bytes)
{
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 |
           std::uint32_t(bytes[3]);
}

// Whether the chunk at bytes (its length first) carries the CRC of its type and data.
bool crcHolds(const unsigned char* bytes, std::uint32_t length)
{
    return libdeflate_crc32(0, bytes + 4, length + 4) == bigEndian(bytes + 8 + length);
}

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    unsigned channels = 0;

    std::size_t rowBytes() const { return std::size_t(width) * channels; }
    // The inflated image data: each row behind its filter byte.
    std::size_t dataBytes() const { return std::size_t(height) * (1 + rowBytes()); }
};

// The signature and header chunk, checked against what the fast path takes and what any picture may cost.
FastPathResult readHead(const unsigned char* head, std::uint64_t fileBytes, unsigned largestSide,
                        Header& header)
{
    if (std::memcmp(head, signature, sizeof signature) != 0) return FastPathResult::NotCommon;
    if (bigEndian(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0 || !crcHolds(head + 8, 13))
        return FastPathResult::NotCommon;
    header.width = bigEndian(head + 16);
    header.height = bigEndian(head + 20);
    const unsigned depth = head[24], colourType = head[25];
    const bool standard = head[26] == 0 && head[27] == 0, interlaced = head[28] != 0;
    if (depth != 8 || (colourType != 2 && colourType != 6) || !standard || interlaced)
        return FastPathResult::NotCommon;
    // PNG allows sides up to 2^31 - 1; libpng judges anything else.
    if (header.width == 0 || header.height == 0 || header.width > 0x7fffffffu || header.height > 0x7fffffffu)
        return FastPathResult::NotCommon;
    if (header.width > largestSide || header.height > largestSide ||
        !couldHold(fileBytes, header.width, header.height))
        return FastPathResult::Refused;
    header.channels = colourType == 2 ? 3 : 4;
    return FastPathResult::Decoded;
}

// The zlib stream of the image data chunks that follow the header, joined, or nothing (false) when any
// chunk's length or CRC is wrong, the end chunk is missing, or a chunk other than image data, the end and
// an sRGB note comes. An sRGB note says what libpng assumes of the colours anyway, and changes nothing.
bool imageData(const unsigned char* file, std::size_t size, std::vector<unsigned char>& stream)
{
    for (std::size_t at = headBytes;;) {
        if (size - at < chunkFrame) return false;
        const std::uint32_t length = bigEndian(file + at);
        if (length > size - at - chunkFrame || !crcHolds(file + at, length)) return false;
        const unsigned char* type = file + at + 4;
        if (std::memcmp(type, "IEND", 4) == 0) return length == 0 && !stream.empty();
        if (std::memcmp(type, "IDAT", 4) == 0)
            stream.insert(stream.end(), type + 4, type + 4 + length);
        else if (std::memcmp(type, "sRGB", 4) != 0 || !stream.empty())
            return false;
        at += chunkFrame + length;
    }
}

// The alpha byte of a pixel read as four bytes in memory order.
constexpr std::uint32_t alphaByte = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 0xff000000u : 0x000000ffu;

// The four bytes of a and b added bytewise, with no carry from one byte into the next.
std::uint32_t addBytes(std::uint32_t a, std::uint32_t b)
{
    return ((a & 0x7f7f7f7fu) + (b & 0x7f7f7f7fu)) ^ ((a ^ b) & 0x80808080u);
}

// The four bytewise averages of a and b, rounded down.
std::uint32_t averageBytes(std::uint32_t a, std::uint32_t b)
{
    return (a & b) + (((a ^ b) & 0xfefefefeu) >> 1);
}

// Paeth's predictor for each byte: of left, up and up-left, the one nearest left + up - up-left.
std::uint32_t paethBytes(std::uint32_t left, std::uint32_t up, std::uint32_t upLeft)
{
    unsigned char a[4], b[4], c[4], predicted[4];
    std::memcpy(a, &left, 4);
    std::memcpy(b, &up, 4);
    std::memcpy(c, &upLeft, 4);
    for (int k = 0; k < 4; ++k) {
        const int toA = std::abs(b[k] - c[k]), toB = std::abs(a[k] - c[k]),
                  toC = std::abs(a[k] + b[k] - 2 * c[k]);
        predicted[k] = toA <= toB && toA <= toC ? a[k] : toB <= toC ? b[k] : c[k];
    }
    std::uint32_t out;
    std::memcpy(&out, predicted, 4);
    return out;
}

// Undoes one row's filter and widens it to RGBA in one pass: each pixel was stored less its prediction from
// the pixel to its left and the row above, already undone (zeros above the top row), so the predictions
// are taken from the RGBA rows. An RGB pixel is read as four bytes, the fourth the next pixel's first; its
// sum lands in the alpha byte, which is then made opaque. The row's last RGB pixel reads only its own three.
// stored may lie in the same buffer after rgba (unfilterToRgba): each pixel is read before it is written.
template <unsigned channels, unsigned filter>
void undoRow(const unsigned char* stored, const unsigned char* above, unsigned char* rgba,
             std::uint32_t width)
{
    constexpr std::uint32_t opaque = channels == 4 ? 0 : alphaByte;
    std::uint32_t x = 0;
#ifdef __SSE2__
    // With None and Up no pixel depends on the one to its left: four at a time. An RGB group reads 16 bytes
    // and uses 12, so the groups stop short of the row's last two pixels.
    if (filter == 0 || filter == 2) {
        const std::uint32_t groups = channels == 4 ? width / 4 : (width >= 6 ? (width - 2) / 4 : 0);
        const __m128i alpha = _mm_set1_epi32(int(opaque));
        const __m128i first = _mm_set_epi32(0, 0, 0, 0x00ffffff), second = _mm_set_epi32(0, 0, 0x00ffffff, 0),
                      third = _mm_set_epi32(0, 0x00ffffff, 0, 0), fourth = _mm_set_epi32(0x00ffffff, 0, 0, 0);
        for (std::uint32_t group = 0; group < groups; ++group, x += 4) {
            __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored + channels * x));
            if (channels == 3) // RGBRGBRGBRGB.... spread to RGB.RGB.RGB.RGB.
                pixels = _mm_or_si128(_mm_or_si128(_mm_and_si128(pixels, first),
                                                   _mm_and_si128(_mm_slli_si128(pixels, 1), second)),
                                      _mm_or_si128(_mm_and_si128(_mm_slli_si128(pixels, 2), third),
                                                   _mm_and_si128(_mm_slli_si128(pixels, 3), fourth)));
            if (filter == 2)
                pixels =
                    _mm_add_epi8(pixels, _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + 4 * x)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(rgba + 4 * x), _mm_or_si128(pixels, alpha));
        }
    }
#endif
    std::uint32_t left = 0, upLeft = 0;
    if (x > 0) {
        std::memcpy(&left, rgba + 4 * x - 4, 4);
        std::memcpy(&upLeft, above + 4 * x - 4, 4);
    }
    for (; x < width; ++x) {
        std::uint32_t value = 0, up;
        std::memcpy(&value, stored + channels * x, channels == 4 || x + 1 < width ? 4 : 3);
        std::memcpy(&up, above + 4 * x, 4);
        if (filter == 1) value = addBytes(value, left);
        if (filter == 2) value = addBytes(value, up);
        if (filter == 3) value = addBytes(value, averageBytes(left, up));
        if (filter == 4) value = addBytes(value, paethBytes(left, up, upLeft));
        value |= opaque;
        std::memcpy(rgba + 4 * x, &value, 4);
        left = value;
        upLeft = up;
    }
}

// The inflated rows, each behind its filter byte, as RGBA rows in the same buffer; false for a filter PNG
// does not have. The rows lie at the buffer's end and are undone forward into its start: RGBA row y ends
// at 4w(y + 1), never past the start of stored row y + 1, and within a row each pixel is read before any
// byte at or after it is written.
template <unsigned channels>
bool unfilterToRgba(unsigned char* buffer, const unsigned char* rows, const Header& header)
{
    // One function for each of PNG's five filters, by its number.
    using UndoRow = void (*)(const unsigned char*, const unsigned char*, unsigned char*, std::uint32_t);
    constexpr UndoRow undoFilter[] = {undoRow<channels, 0>, undoRow<channels, 1>, undoRow<channels, 2>,
                                      undoRow<channels, 3>, undoRow<channels, 4>};
    const std::size_t rgbaBytes = std::size_t(header.width) * 4;
    const std::vector<unsigned char> zeros(rgbaBytes);
    const unsigned char* above = zeros.data();
    for (std::uint32_t y = 0; y < header.height; ++y) {
        const unsigned char* row = rows + std::size_t(y) * (1 + header.rowBytes());
        unsigned char* rgba = buffer + y * rgbaBytes;
        if (row[0] >= std::size(undoFilter)) return false;
        undoFilter[row[0]](row + 1, above, rgba, header.width);
        above = rgba;
    }
    return true;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct DecompressorFree {
    void operator()(libdeflate_decompressor* decompressor) const
    {
        libdeflate_free_decompressor(decompressor);
    }
};

} // namespace

FastPathResult decodeCommonPng(const char* path, unsigned largestSide, DecodedPng& picture)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    struct stat status;
    if (!file || fstat(fileno(file.get()), &status) != 0 || status.st_size < off_t(headBytes))
        return FastPathResult::NotCommon;
    unsigned char head[headBytes];
    if (std::fread(head, 1, headBytes, file.get()) != headBytes) return FastPathResult::NotCommon;
    Header header;
    const FastPathResult headRead = readHead(head, std::uint64_t(status.st_size), largestSide, header);
    if (headRead != FastPathResult::Decoded) return headRead;
    // A file far larger than its picture could need is left to libpng, which reads it a piece at a time.
    if (std::uint64_t(status.st_size) > 2 * std::uint64_t(header.dataBytes()) + (1u << 20))
        return FastPathResult::NotCommon;

    try {
        std::vector<unsigned char> bytes(std::size_t(status.st_size));
        std::memcpy(bytes.data(), head, headBytes);
        const std::size_t rest = bytes.size() - headBytes;
        std::vector<unsigned char> stream;
        if (std::fread(bytes.data() + headBytes, 1, rest, file.get()) != rest ||
            !imageData(bytes.data(), bytes.size(), stream))
            return FastPathResult::NotCommon;

        // The rows are inflated into the end of the picture's own buffer, and undone forward into its start
        // (unfilterToRgba). An RGBA file's rows are a filter byte longer than the pixels they make, so the
        // buffer is as long as the rows where they are the longer.
        const std::size_t rgbaBytes = std::size_t(header.width) * header.height * 4;
        const std::size_t bufferBytes = std::max(rgbaBytes, header.dataBytes());
        picture.pixels.resize(bufferBytes);
        unsigned char* rows = picture.pixels.data() + bufferBytes - header.dataBytes();
        // Exactly the rows' bytes from the whole stream, its zlib header and Adler-32 checked.
        const std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(
            libdeflate_alloc_decompressor());
        std::size_t used = 0;
        const bool whole =
            inflater &&
            libdeflate_zlib_decompress_ex(inflater.get(), stream.data(), stream.size(), rows,
                                          header.dataBytes(), &used, nullptr) == LIBDEFLATE_SUCCESS &&
            used == stream.size() &&
            (header.channels == 3 ? unfilterToRgba<3>(picture.pixels.data(), rows, header)
                                  : unfilterToRgba<4>(picture.pixels.data(), rows, header));
        if (!whole) {
            picture = {};
            return FastPathResult::NotCommon;
        }
        picture.pixels.resize(rgbaBytes);
    } catch (const std::bad_alloc&) {
        picture = {};
        return FastPathResult::Refused;
    }
    picture.width = header.width;
    picture.height = header.height;
    return FastPathResult::Decoded;
}
