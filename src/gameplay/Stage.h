// Stage: one of the three scenes, its hidden light source, and the two cross-fades that reveal it.
#pragma once

class Stage {
public:
    // The two cross-fades: dark to source, then source to full while the veil fades.
    static constexpr float sourceFadeSeconds = 0.6f;
    static constexpr float fullFadeSeconds = 1.5f;
    // Reveal time after which the player may move on; the second cross-fade is still running then.
    static constexpr float completeSeconds = 1.5f;

    // A hidden stage of kind 1, 2 or 3.
    explicit Stage(int kind);

    // Runs the reveal clock once the source has been reached.
    void update(float dt);
    // Activates the stage when (x, y) lies within 5 units of the source.
    void checkArrival(float x, float y);
    // The reveal has run long enough for the player to move on.
    bool isComplete() const;
    // The base picture's list for the current kind and phase; -1 for any other combination.
    int currentPicture() const;
    // Draws the stage over the whole playfield and returns the veil alpha: 1 until the second
    // cross-fade, then falling through 0 without bound.
    float draw();
    void drawVeil(float alpha) const;

    int phase = 0;
    int kind;
    float sourceX;
    float sourceY;
    float revealTime = 0;
    bool activated = false;
};

extern Stage* currentStage;
