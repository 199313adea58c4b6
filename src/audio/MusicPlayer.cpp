// MusicPlayer: SDL2_mixer playing one music stream in an endless loop.
#include "audio/MusicPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

MusicPlayer* MusicPlayer::instance()
{
    static MusicPlayer* player = new MusicPlayer();
    return player;
}

void MusicPlayer::initialise()
{
    if (opened) return;
    // SDL would otherwise take SIGINT and SIGTERM for its own event loop, which the game never runs,
    // and Ctrl+C or kill would no longer end the game.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    opened = true;
}

void MusicPlayer::play(const char* path)
{
    if (music) {
        Mix_FreeMusic(music);
        music = nullptr;
    }
    if (!opened) return;
    music = Mix_LoadMUS(path);
    if (music && Mix_PlayMusic(music, -1) != 0) {
        Mix_FreeMusic(music);
        music = nullptr;
    }
}

void MusicPlayer::close()
{
    if (music) {
        Mix_FreeMusic(music);
        music = nullptr;
    }
    if (!opened) return;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    opened = false;
}
