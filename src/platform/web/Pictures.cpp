// A page's pictures: decoded by the browser, filled into their textures as they come, drawn from lists kept
// as texture names (WebGL has no display lists), and the page told which pictures each frame shows.
#include "platform/Pictures.h"

#include "platform/web/AfterFrame.h"

#include <GL/gl.h>

#include <emscripten.h>
#include <map>
#include <string>
#include <vector>

namespace {

// List n draws textures[n - 1] with drawings[n - 1]: names start at 1, as OpenGL's do, and follow one another.
std::vector<unsigned> textures;
std::vector<PictureDrawing> drawings;
// The picture each texture was loaded from, as the game names it.
std::map<unsigned, std::string> picturePaths;
// The lists drawn since the last frame was shown, and those that frame drew.
std::vector<int> listsDrawn;
std::vector<int> listsShown;

// On the desktop texture 0, a picture that failed to load, has no image and leaves the quad in the current
// colour. WebGL samples it as opaque black instead, and warns; one white texel, modulated by the colour,
// draws what the desktop draws.
void fillWithWhiteTexel()
{
    const unsigned char white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
}

unsigned blankTexture()
{
    static GLuint blank = 0;
    if (blank) return blank;
    glGenTextures(1, &blank);
    glBindTexture(GL_TEXTURE_2D, blank);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    fillWithWhiteTexel();
    return blank;
}

// Pictures come in while the game runs (pictures.js): the first before the game starts, the others one after
// another behind it. A texture is filled from its picture only when it is first drawn, or in a frame after
// the first once its picture is in (afterFrameShown), so that no one frame uploads them all.
enum PictureState { neverDecoded = 0, decoding = 1, decoded = 2 };

// path as the game names it.
EM_JS(int, pictureState, (const char* path), { return Module.pictureState(UTF8ToString(path)); });

// Fills the bound texture from the decoded picture, exactly as the file holds it: top row first, alpha
// not premultiplied, no colour conversion.
EM_JS(void, uploadDecodedPicture, (const char* path), {
    GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, GLctx.RGBA, GLctx.UNSIGNED_BYTE,
                     Module.decodedPicture(UTF8ToString(path)));
});

// The decoded picture's width and height, path as the game names it.
EM_JS(int, decodedPictureWidth, (const char* path),
      { return Module.decodedPicture(UTF8ToString(path)).width; });
EM_JS(int, decodedPictureHeight, (const char* path),
      { return Module.decodedPicture(UTF8ToString(path)).height; });

struct UnfilledTexture {
    unsigned texture;
    std::string path;
    DrawnSize drawn;
};

// True for a decoded picture of exactly the size it is always drawn at (a splash screen, a stage, the veil,
// each over the whole frame): each texel then lands on one pixel, and nearest sampling draws exactly what
// linear sampling does. A frame in play, two or three such layers, took a software renderer 21 ms instead
// of 30.
bool drawnTexelForPixel(const UnfilledTexture& entry)
{
    return entry.drawn.width > 0 && decodedPictureWidth(entry.path.c_str()) == entry.drawn.width &&
           decodedPictureHeight(entry.path.c_str()) == entry.drawn.height;
}

// In the order the game loaded them, which is the order their pictures are decoded in.
std::vector<UnfilledTexture> unfilled;

// Fills the texture from its picture when the picture is in: true once it is filled. A picture that turned
// out damaged fills it with one white texel, drawing what texture 0 draws on the desktop.
bool fill(const UnfilledTexture& entry)
{
    const int state = pictureState(entry.path.c_str());
    if (state == decoding) return false;
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    if (state != decoded) {
        fillWithWhiteTexel();
        return true;
    }
    uploadDecodedPicture(entry.path.c_str());
    if (drawnTexelForPixel(entry)) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return true;
}

// False while the texture waits for a picture still being decoded; fills it first if its picture is in.
bool readyToDraw(unsigned texture)
{
    for (auto entry = unfilled.begin(); entry != unfilled.end(); ++entry) {
        if (entry->texture != texture) continue;
        if (!fill(*entry)) return false;
        unfilled.erase(entry);
        return true;
    }
    return true;
}

// paths: one picture path a line, as the game names them.
EM_JS(void, reportPicturesShown, (const char* paths), {
    if (Module.picturesShown) Module.picturesShown(UTF8ToString(paths).split('\n').filter(Boolean));
});

// The browser tests follow the game's stages by the pictures its frames show; they hear of a frame only when
// it shows other pictures than the frame before.
void tellPageWhatTheFrameShows()
{
    if (listsDrawn != listsShown) {
        std::string paths;
        for (const int list : listsDrawn) {
            const auto picture = picturePaths.find(textures[list - 1]);
            if (picture != picturePaths.end()) paths += picture->second + "\n";
        }
        reportPicturesShown(paths.c_str());
    }
    listsShown.swap(listsDrawn);
    listsDrawn.clear();
}

} // namespace

void afterFrameShown(bool firstFrame)
{
    tellPageWhatTheFrameShows();
    if (firstFrame) return;
    for (auto entry = unfilled.begin(); entry != unfilled.end(); ++entry) {
        if (!fill(*entry)) continue;
        unfilled.erase(entry);
        return;
    }
}

// Lighting is never on, and the emulation's immediate mode would take one normal for a whole quad as part of
// its first corner: the web's quads and disc carry none.
int recordPictureList(unsigned texture, PictureDrawing draw)
{
    textures.push_back(texture ? texture : blankTexture());
    drawings.push_back(draw);
    return static_cast<int>(textures.size());
}

void callPictureList(int list)
{
    // A picture still being decoded is left out of the frame until it is in.
    if (list < 1 || list > static_cast<int>(textures.size()) || !readyToDraw(textures[list - 1])) return;
    drawings[list - 1](textures[list - 1]);
    listsDrawn.push_back(list);
}

// The browser decodes the pictures itself, as the data file comes in (pictures.js): nothing to start or stop.
void startDecodingAhead(const std::vector<std::string>&) {}

void stopDecodingAhead() {}

unsigned loadPictureTexture(const char* path, DrawnSize drawn)
{
    if (pictureState(path) == neverDecoded) return 0;
    const unsigned texture = newPictureTexture();
    unfilled.push_back({texture, path, drawn});
    picturePaths[texture] = path;
    return texture;
}

unsigned newPictureTexture()
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // WebGL 1 samples a texture whose sides are not powers of two only when it is clamped to its edges
    // and has no mipmaps; the edge texels then stand in for the desktop's border.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}
