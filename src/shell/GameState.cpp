// GameState: the screen flow, from the title to the instructions to play, never back.
#include "shell/GameState.h"

GameState gameState = GameState::Title;
