// Camera: shows the playfield (x -50..50, y 0..75) through a perspective, as large as the window holds it at
// 4:3, and keeps the window at the size the game chose for it.
#pragma once

// A point of the playfield, in its units.
struct PlayfieldPoint {
    float x;
    float y;
};

// A size in pixels.
struct PixelSize {
    int width;
    int height;
};

class Camera {
public:
    static Camera* instance();

    // The largest picture within w by h pixels in whole steps of 4 by 3, so that both axes scale alike;
    // 0 by 0 where not even one step fits.
    static PixelSize largestPictureWithin(int w, int h);

    // The size the window is kept at: 1024 by 768, unless the game opened it at another to fit the screen.
    void keepWindowAt(int w, int h);
    // Takes the window's new size. The picture is drawn into the largest 4:3 rectangle of the window,
    // centred, on black; any size but the kept one is answered with a request to go back to it, unless the
    // player maximised the window or made it fullscreen. A window too small for any picture, as a minimised
    // one may report, changes nothing.
    void resize(int w, int h);
    // Loads the viewing translation into the modelview matrix, discarding whatever it held.
    void apply() const;
    // Opens a frame: the picture's rectangle of the window, the rest of the window painted black and closed
    // to the frame's own drawing, clears included. Where the picture fills the window, only the viewport
    // is set.
    void beginFrame() const;
    // Opens the whole window to drawing again.
    void endFrame() const;
    // The playfield point under window pixel (x, y), origin top-left; positions outside the picture, which
    // the toolkit reports while a button is held, or on the black around it, map to its nearest edge.
    PlayfieldPoint toPlayfield(double x, double y) const;
    // Where the picture's top-left corner lies in the window, in pixels; 0, 0 where it fills the window.
    int pictureLeft() const { return (shownWidth - width_) / 2; }
    int pictureTop() const { return (shownHeight - height_) / 2; }

    // The picture's size in pixels: the window's own at 1024 by 768.
    int width() const { return width_; }
    int height() const { return height_; }
    double viewHalfHeight() const;
    double eyeX() const { return eyeX_; }
    double eyeY() const { return eyeY_; }

    // The window's size wherever the screen holds it at 100 % scaling, and the picture's.
    static constexpr int windowWidth = 1024;
    static constexpr int windowHeight = 768;

private:
    Camera() = default;
    // GL counts rows from the bottom; the picture's top edge lies pictureTop() rows below the window's.
    int pictureBottom() const { return shownHeight - height_ - pictureTop(); }

    // The window's own size from the start, so the pointer maps to the playfield before the first reshape.
    int width_ = windowWidth;
    int height_ = windowHeight;
    double fieldOfView = 90;
    double eyeX_ = 0;
    double eyeY_ = -37.5;
    double eyeZ_ = -37.5;
    // The window's size as the toolkit last reported it, whether or not it was the one asked for.
    int shownWidth = windowWidth;
    int shownHeight = windowHeight;
    int keptWidth = windowWidth;
    int keptHeight = windowHeight;
};
