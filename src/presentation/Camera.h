// Camera: keeps the window at 1024 by 768 and shows the playfield (x -50..50, y 0..75) through a perspective.
#pragma once

// A point of the playfield, in its units.
struct PlayfieldPoint {
    float x;
    float y;
};

class Camera {
public:
    static Camera* instance();

    // Accepts only 1024 by 768; any other size is answered with a request to go back to it, unless the
    // player maximised the window. A window manager may hold the window at another size all the same
    // (maximised, tiled, a small screen): the size is kept, and the frame is then shown at its own size in
    // the middle of the window.
    void resize(int w, int h);
    // Loads the viewing translation into the modelview matrix, discarding whatever it held.
    void apply() const;
    // Opens a frame: its 1024 by 768 pixels centred in the window, the rest of a larger window painted
    // black and closed to the frame's own drawing, clears included. At 1024 by 768 only the viewport is set.
    void beginFrame() const;
    // Opens the whole window to drawing again.
    void endFrame() const;
    // The playfield point under window pixel (x, y), origin top-left; positions outside the frame, which
    // the toolkit reports while a button is held or the window is larger, map to its nearest edge.
    PlayfieldPoint toPlayfield(double x, double y) const;
    // Where the frame's top-left corner lies in the window, in pixels; 0, 0 at 1024 by 768.
    int frameLeft() const { return (shownWidth - windowWidth) / 2; }
    int frameTop() const { return (shownHeight - windowHeight) / 2; }

    int width() const { return width_; }
    int height() const { return height_; }
    double viewHalfHeight() const;
    double eyeX() const { return eyeX_; }
    double eyeY() const { return eyeY_; }

    static constexpr int windowWidth = 1024;
    static constexpr int windowHeight = 768;

private:
    Camera() = default;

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
};
