// Tests of the PNG loader: whole textures from good files, texture 0 from anything else.
#include "platform/desktop/PngTexture.h"

#include "support/FolderTest.h"
#include "support/GlTest.h"

#include <GL/gl.h>

#include <vector>

namespace {

using PngTextureTest = FolderTest;

// Asks about whichever texture is bound to GL_TEXTURE_2D, so the answer concerns the loaded
// picture only while the loader's binding still stands.
GLint textureParameter(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

} // namespace

TEST_F(PngTextureTest, AGoodFileBecomesABoundClampedLinearUprightTexture)
{
    // Different halves show up a flipped picture, and the half-transparent red shows up colour
    // multiplied by alpha, which would read back as about 128, 0, 0, 128.
    writeSplitPng(path("split.png"), 4, 4, {255, 0, 0, 128}, {0, 0, 255, 255});
    const unsigned texture = loadPngTexture(path("split.png").c_str());
    // Stops here on 0, since the queries below would otherwise describe GL's default texture.
    ASSERT_NE(texture, 0u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), texture);
    // Mesa is a driver of OpenGL 1.2 and later: edge texels repeat outward, with no border colour.
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);

    std::vector<unsigned char> texels(4 * 4 * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // The first row in memory is t = 0: the file's top row, with its own alpha.
    EXPECT_EQ(std::vector<unsigned char>(texels.begin(), texels.begin() + 4),
              (std::vector<unsigned char>{255, 0, 0, 128}));
    // The last texel, bytes 60 to 63 of 64, lies in the file's bottom row.
    EXPECT_EQ(std::vector<unsigned char>(texels.end() - 4, texels.end()),
              (std::vector<unsigned char>{0, 0, 255, 255}));
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(PngTextureTest, AFileWithoutAlphaIsOpaqueAndOddSizesStayAsTheyAre)
{
    // 768 is no power of two, so a loader that padded or rescaled to one would give a height of
    // 1024 or 512 below.
    writeFlatPng(path("rgb.png"), 1024, 768, {10, 20, 30, 255}, true);
    const unsigned texture = loadPngTexture(path("rgb.png").c_str());
    ASSERT_NE(texture, 0u);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    // glGetTexImage is not told the buffer's length, so it must hold the whole level at four bytes
    // a texel.
    std::vector<unsigned char> texels(1024 * 768 * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(texels[3], 255);
    EXPECT_EQ(texels[0], 10);
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(PngTextureTest, AnythingButAWholeDecodablePictureGivesZero)
{
    writeFlatPng(path("good.png"), 64, 64, {1, 2, 3, 255}, true);
    const std::string good = readBytes(path("good.png"));
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // One texel past the driver's limit in width alone; a height of 1 keeps the picture small.
    writeFlatPng(path("too-wide.png"), largest + 1, 1, {1, 2, 3, 255}, true);

    // A PNG's signature takes 8 bytes and its header chunk 25, hence the cut at 33. The huge claim
    // would need 2^30 * 2^30 * 4 = 2^62 bytes as RGBA.
    const std::pair<const char*, std::string> bad[] = {
        {"empty.png", ""},
        {"text.png", "not a picture at all"},
        {"signature-only.png", good.substr(0, 8)},
        {"cut-in-half.png", good.substr(0, good.size() / 2)},
        {"junk-after-header.png", good.substr(0, 33) + std::string(200, '\x7f')},
        {"claims-huge.png", withClaimedSize(good, 1u << 30, 1u << 30)},
        {"claims-zero.png", withClaimedSize(good, 0, 64)},
    };
    for (const auto& [name, bytes] : bad)
        writeBytes(path(name), bytes);

    // No file is written for missing.png, and too-wide.png was written above, outside the table.
    for (const std::string name :
         {"missing.png", "empty.png", "text.png", "signature-only.png", "cut-in-half.png",
          "junk-after-header.png", "claims-huge.png", "claims-zero.png", "too-wide.png", ""}) {
        EXPECT_EQ(loadPngTexture(path(name).c_str()), 0u) << name;
        // Reading the error also clears it, so a failure is reported under the file that caused
        // it.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << name;
    }
}
