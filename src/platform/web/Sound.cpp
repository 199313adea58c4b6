// A page's sound output: the music, decoded by the browser, loops in WebAudio from the player's first press
// of a button or key (browsers play nothing before one); the page owns the output itself (sound.js).
#include "platform/Sound.h"

#include <emscripten.h>

// The page keeps the one piece of music it plays; this stands for it.
struct PlayingMusic {};

namespace {

PlayingMusic pageMusic;

EM_JS(int, loopMusic, (const char* path), { return Module.loopMusic(UTF8ToString(path)) ? 1 : 0; });

} // namespace

// The browser opens its output with the first gesture; until then there is nothing to open.
bool openSoundOutput()
{
    return true;
}

void closeSoundOutput() {}

PlayingMusic* playLooping(const char* path)
{
    return loopMusic(path) ? &pageMusic : nullptr;
}

// The game has ended: the music ends with it, or never starts if no press came.
void stopMusic(PlayingMusic*)
{
    EM_ASM({ Module.stopMusic(); });
}
