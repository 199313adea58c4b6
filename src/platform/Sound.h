// The sound output each platform plays the music through: SDL2_mixer on the desktop, WebAudio in a page.
#pragma once

// A piece of music loaded and playing; what it is belongs to the platform.
struct PlayingMusic;

// Opens the output device at 44100 Hz stereo: false when there is none, and the game stays silent.
bool openSoundOutput();
// Closes what openSoundOutput opened, so that it may be opened again.
void closeSoundOutput();
// The file at path looping for ever on the open output, or null when it cannot be read or played.
PlayingMusic* playLooping(const char* path);
// Stops the music and frees it.
void stopMusic(PlayingMusic* music);
