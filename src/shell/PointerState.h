// PointerState: where the pointer is on the playfield, and what a mouse button press does on each screen.
#pragma once

class PointerState {
public:
    static PointerState* instance();

    // Records the pointer's window pixel position in playfield units, clamped to the window.
    void moveTo(double x, double y);
    // A press leads from the title to the instructions to play; during play left and right presses act
    // at the last recorded position, not at the event's own.
    void onButton(int button, int state, int x, int y);

    float worldX = 0;
    float worldY = 0;

private:
    PointerState() = default;
};
