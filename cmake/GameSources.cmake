# The sources of every build, each by its path: the game's own code, which every platform shares, and beside
# it each platform's folders under src/platform/, which cmake/Linux.cmake, cmake/Windows.cmake and
# cmake/Web.cmake add.
set(DUSKMERE_GAME_SOURCES
  src/audio/MusicPlayer.cpp
  src/gameplay/Creature.cpp
  src/gameplay/Geometry.cpp
  src/gameplay/Random.cpp
  src/gameplay/Stage.cpp
  src/presentation/Camera.cpp
  src/presentation/DrawingState.cpp
  src/presentation/FrameComposition.cpp
  src/presentation/Picture.cpp
  src/presentation/PictureBank.cpp
  src/presentation/SplashScreens.cpp
  src/presentation/UnitQuad.cpp
  src/shell/Callbacks.cpp
  src/shell/Game.cpp
  src/shell/GameState.cpp
  src/shell/GameWindow.cpp
  src/shell/PlayRules.cpp
  src/shell/PointerState.cpp
  src/shell/WindowPlacement.cpp
)
# The entry, apart: the desktop's tests link the game's code with a main of their own.
set(DUSKMERE_MAIN_SOURCE src/shell/main.cpp)
# What Linux and Windows both compile, src/platform/desktop.
set(DUSKMERE_DESKTOP_SOURCES
  src/platform/desktop/DecodedPng.cpp
  src/platform/desktop/PictureDecoder.cpp
  src/platform/desktop/Pictures.cpp
  src/platform/desktop/PngDecode.cpp
  src/platform/desktop/PngFastPath.cpp
  src/platform/desktop/PngTexture.cpp
  src/platform/desktop/ScreenShown.cpp
  src/platform/desktop/Sound.cpp
  src/platform/desktop/Threads.cpp
  src/platform/desktop/UnitDisc.cpp
)
# Linux's own, beside the desktop's: src/platform/linux.
set(DUSKMERE_LINUX_SOURCES
  src/platform/linux/DesktopScale.cpp
  src/platform/linux/Window.cpp
)
# Windows' own, beside the desktop's: src/platform/windows.
set(DUSKMERE_WINDOWS_SOURCES
  src/platform/windows/Window.cpp
)
# The browser's own, instead of the desktop's: src/platform/web.
set(DUSKMERE_WEB_SOURCES
  src/platform/web/Pictures.cpp
  src/platform/web/ScreenShown.cpp
  src/platform/web/Sound.cpp
  src/platform/web/Threads.cpp
  src/platform/web/Toolkit.cpp
  src/platform/web/UnitDisc.cpp
  src/platform/web/Window.cpp
)
