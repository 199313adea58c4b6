// Game: one-time setup, the frame clock, the update step, and the order of a frame.
#pragma once

#include "presentation/Screen.h"

#include <cstdint>
#include <optional>
#include <thread>

class Game {
public:
    // Milliseconds since some fixed moment, wrapping at 2^32.
    using Clock = std::uint32_t (*)();

    static Game* instance();
    // Waits for the music to have started, then stops it and closes the sound device: nothing of it runs on
    // once the game is gone.
    ~Game();
    // Frees the game and the heap objects of play once the window has gone.
    static void shutdown();
    // The clock the game reads when it is created and at every tick: the toolkit's elapsed time unless a
    // test sets one.
    static void setClock(Clock clock);

    void setup();
    // Measures the time since the previous tick, capped at 0.12 s.
    void tick();
    double frameSeconds() const { return frameSeconds_; }
    // Advances the creature and then the stage by the latest frame time.
    void update();
    // The frame's time step: tick on every screen, then update while playing.
    void advance();
    // One frame: advance, draw, swap, and tell the platform when the frame shows another screen.
    void display();
    bool started() const { return started_; }

private:
    Game();
    // Tells the platform the screen the frame just shown shows, when it differs from the frame before's.
    void tellWhenAnotherScreen();

    std::uint32_t lastMs;
    std::uint32_t nowMs;
    double frameSeconds_ = 0;
    bool started_ = false;
    // The screen the latest frame showed, as the platform was told; none before the first frame.
    std::optional<Screen> screenShown;
    std::thread musicStart;
};
