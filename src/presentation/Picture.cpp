// Picture display lists, and the one way every picture is placed and blended on the playfield.
#include "presentation/Picture.h"

#include "platform/Pictures.h"
#include "presentation/Camera.h"
#include "presentation/PictureFiles.h"
#include "presentation/UnitQuad.h"

#include <GL/gl.h>

#include <cstring>

namespace {

// A picture of a role that covers the playfield fills the frame in every frame it is drawn in; the others,
// and a file not in the game's table, are drawn over a part of it, at sizes that vary.
DrawnSize drawnSizeOf(const char* path)
{
    for (const PictureFile& picture : picturesInLoadOrder) {
        if (std::strcmp(picture.path, path) == 0 && coversPlayfield(picture.role))
            return {Camera::windowWidth, Camera::windowHeight};
    }
    return {};
}

} // namespace

int pictureListOf(unsigned texture)
{
    return recordPictureList(texture, drawTexturedUnitQuad);
}

void makePictureList(int& list, int& texture, const char* path)
{
    if (list >= 0) return;
    if (texture < 0) texture = static_cast<int>(loadPictureTexture(path, drawnSizeOf(path)));
    list = pictureListOf(static_cast<unsigned>(texture));
}

void loadPictureList(int& list, const char* path)
{
    int texture = -1;
    makePictureList(list, texture, path);
}

void drawPicture(int list, const Placement& placement)
{
    glPushMatrix();
    glTranslatef(placement.centreX, placement.centreY, 0);
    glScalef(placement.width, placement.height, 1);
    drawPictureList(list);
    glPopMatrix();
}

void drawPictureList(int list)
{
    callPictureList(list);
}

void beginBlendedPictures(float alpha)
{
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0);
    glColor4f(1, 1, 1, alpha);
}

void endBlendedPictures()
{
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
}
