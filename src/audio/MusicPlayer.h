// MusicPlayer: opens the sound output and keeps the background music looping.
#pragma once

struct PlayingMusic;

class MusicPlayer {
public:
    static MusicPlayer* instance();

    // Opens the output device at 44100 Hz stereo; without a device the game stays silent.
    void initialise();
    // Replaces the current music by the file at path, looping for ever; a bad file means silence.
    void play(const char* path);
    // Stops the music and closes the device; initialise may open it again.
    void close();

    bool deviceOpen() const { return opened; }
    bool playing() const { return music != nullptr; }

private:
    MusicPlayer() = default;

    PlayingMusic* music = nullptr;
    bool opened = false;
};
