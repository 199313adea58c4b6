// MusicPlayer: one music stream in an endless loop, on whatever output the platform has.
#include "audio/MusicPlayer.h"

#include "platform/Sound.h"

MusicPlayer* MusicPlayer::instance()
{
    static MusicPlayer* player = new MusicPlayer();
    return player;
}

void MusicPlayer::initialise()
{
    if (opened) return;
    opened = openSoundOutput();
}

void MusicPlayer::play(const char* path)
{
    if (music) {
        stopMusic(music);
        music = nullptr;
    }
    if (!opened) return;
    music = playLooping(path);
}

void MusicPlayer::close()
{
    if (music) {
        stopMusic(music);
        music = nullptr;
    }
    if (!opened) return;
    closeSoundOutput();
    opened = false;
}
