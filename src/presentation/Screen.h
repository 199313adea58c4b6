// The screens a frame can show; which one shows is the game flow's to decide.
#pragma once

enum class Screen { Title = 0, Instructions = 1, Playing = 2 };

// Its name, as the platform hears it (platform/ScreenShown.h).
constexpr const char* screenName(Screen screen)
{
    return screen == Screen::Title ? "title" : screen == Screen::Instructions ? "instructions" : "playing";
}
