// GameState: the screen flow, from the title to the instructions to play, never back.
#pragma once

#include "presentation/Screen.h"

// The state of the flow is the screen it shows.
using GameState = Screen;

extern GameState gameState;
