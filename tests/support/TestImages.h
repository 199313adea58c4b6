// Small PNG fixtures for tests: flat colours that tell the layers of a frame apart.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct Rgba {
    unsigned char r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Writes a width by height PNG of one colour; with opaque set the file has no alpha channel.
void writeFlatPng(const std::string& path, int width, int height, Rgba colour, bool opaque);
// Writes a PNG whose top half is top and bottom half is bottom (RGBA), to tell up from down.
void writeSplitPng(const std::string& path, int width, int height, Rgba top, Rgba bottom);
// A valid PNG's bytes with its header claiming another size, the header's checksum made right again.
std::string withClaimedSize(std::string png, unsigned width, unsigned height);
// A PNG made here chunk by chunk, as no library would write it: for tests of every filter, of chunks split
// or added, and of damage that keeps the checksums right.
struct PngRecipe {
    unsigned width = 0;
    unsigned height = 0;
    unsigned char depth = 8;
    unsigned char colourType = 6; // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    unsigned char interlace = 0;  // the header's flag only; the rows are stored as given
    // The pixels' bytes, row after row, without filter bytes.
    std::vector<unsigned char> rows;
    // Row y is stored with filters[y % filters.size()]: 0 none, 1 sub, 2 up, 3 average, 4 Paeth; any other
    // value is written as it is, before the row's bytes unfiltered.
    std::vector<unsigned char> filters{0};
    // The compressed rows are cut into this many image data chunks.
    int dataChunks = 1;
    // Chunks between the header and the image data: type and data.
    std::vector<std::pair<std::string, std::string>> extraChunks;
};
std::string encodePng(const PngRecipe& recipe);
// A chunk: its length, type, data and CRC.
std::string pngChunk(const std::string& type, const std::string& data);
// A whole file's bytes.
std::string readBytes(const std::string& path);
// Writes raw bytes to a file.
void writeBytes(const std::string& path, const std::string& bytes);

// A fresh folder under the system's temporary one, removed with everything in it when it goes, however
// the test that made it ends.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix = "duskmere");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& dir() const { return root; }
    // The path of a file in the folder.
    std::string path(const std::string& name) const;

private:
    std::string root;
};

// A fresh temporary directory holding images/ with every picture the game reads, as small flat
// colours, made the working directory for the fixture's lifetime. Splash, stage and veil pictures are
// opaque and each of its own colour; sprites are fully transparent unless overridden.
class FixtureImages {
public:
    // Colours by file name ("bg1-dark.png"); the files named in missing are left out; the files named in
    // copies are copies of the given files instead, such as the game's real pictures.
    explicit FixtureImages(const std::map<std::string, Rgba>& overrides = {},
                           const std::set<std::string>& missing = {},
                           const std::map<std::string, std::string>& copies = {});
    ~FixtureImages();
    FixtureImages(const FixtureImages&) = delete;
    FixtureImages& operator=(const FixtureImages&) = delete;

    const std::string& dir() const { return folder.dir(); }
    static Rgba defaultColour(const std::string& name);

private:
    TemporaryFolder folder{"duskmere-images"};
    std::string previous;
};
