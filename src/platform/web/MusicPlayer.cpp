// MusicPlayer in a page: the music, decoded by the browser, loops in WebAudio from the player's first
// press of a button or key (browsers play nothing before one).
#include "audio/MusicPlayer.h"

#include <emscripten.h>

MusicPlayer* MusicPlayer::instance()
{
    static MusicPlayer* player = new MusicPlayer();
    return player;
}

// The browser opens its output with the first gesture; until then there is nothing to open.
void MusicPlayer::initialise()
{
    opened = true;
}

void MusicPlayer::play(const char* path)
{
    if (!opened) return;
    EM_ASM({ Module.loopMusic(UTF8ToString($0)); }, path);
}

// The game has ended: the music ends with it, or never starts if no press came.
void MusicPlayer::close()
{
    if (!opened) return;
    EM_ASM({ Module.stopMusic(); });
    opened = false;
}
