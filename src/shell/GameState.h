// GameState: the screen flow, from the title to the instructions to play, never back.
#pragma once

enum class GameState { Title = 0, Instructions = 1, Playing = 2 };

extern GameState gameState;
