// SplashScreens: the title and instructions pictures, drawn over a rectangle of the playfield.
#pragma once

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
    int titleList = -1;
    int instructionsList = -1;

private:
    SplashScreens() = default;
    void drawSplash(int list) const;
};
