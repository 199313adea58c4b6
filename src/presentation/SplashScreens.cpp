// SplashScreens: the title and instructions pictures, drawn over a rectangle of the playfield.
#include "presentation/SplashScreens.h"

#include "presentation/Picture.h"
#include "presentation/PictureFiles.h"

#include <GL/gl.h>

#include <cmath>

SplashScreens* SplashScreens::instance()
{
    static SplashScreens* splash = new SplashScreens();
    return splash;
}

void SplashScreens::load()
{
#define LOAD_PICTURE(list, path, role) loadPictureList(list, path);
    SPLASH_PICTURES(LOAD_PICTURE)
#undef LOAD_PICTURE
}

void SplashScreens::setRect(double top, double right, double bottom, double left)
{
    this->top = top;
    this->right = right;
    this->bottom = bottom;
    this->left = left;
}

void SplashScreens::drawTitle() const
{
    drawSplash(titleList);
}

void SplashScreens::drawInstructions() const
{
    drawSplash(instructionsList);
}

void SplashScreens::drawSplash(int list) const
{
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    // Whole units only, and never mirrored, whichever way round the edges were given.
    const Placement rect{static_cast<float>((left + right) * 0.5), static_cast<float>((bottom + top) * 0.5),
                         static_cast<float>(std::abs(std::trunc(left - right))),
                         static_cast<float>(std::abs(std::trunc(top - bottom)))};
    drawPicture(list, rect);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
}
