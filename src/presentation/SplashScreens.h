// SplashScreens: the title and instructions pictures, drawn over a rectangle of the playfield.
#pragma once

#include "presentation/PictureFiles.h"

class SplashScreens {
public:
    static SplashScreens* instance();

    // Makes the two picture lists; a second call makes nothing.
    void load();
    void setRect(double top, double right, double bottom, double left);
    void drawTitle() const;
    void drawInstructions() const;

    double left = 0;
    double right = 0;
    double bottom = 0;
    double top = 0;
    // The title's and the instructions' lists, one field a row of the table.
#define PICTURE_FIELD(list, path, role) int list = -1;
    SPLASH_PICTURES(PICTURE_FIELD)
#undef PICTURE_FIELD

private:
    SplashScreens() = default;
    void drawSplash(int list) const;
};
