// The desktop's sound output: SDL2_mixer, which decodes the MP3 and loops it sample for sample.
#include "platform/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

struct PlayingMusic {
    Mix_Music* music;
};

bool openSoundOutput()
{
    // SDL would otherwise take SIGINT and SIGTERM for its own event loop, which the game never runs,
    // and Ctrl+C or kill would no longer end the game.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void closeSoundOutput()
{
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

PlayingMusic* playLooping(const char* path)
{
    Mix_Music* music = Mix_LoadMUS(path);
    if (!music) return nullptr;
    if (Mix_PlayMusic(music, -1) != 0) {
        Mix_FreeMusic(music);
        return nullptr;
    }
    return new PlayingMusic{music};
}

void stopMusic(PlayingMusic* playing)
{
    Mix_FreeMusic(playing->music);
    delete playing;
}
