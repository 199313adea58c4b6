// The screens a frame can show; which one shows is the game flow's to decide.
#pragma once

enum class Screen { Title = 0, Instructions = 1, Playing = 2 };
