# The game's own code, the same on Linux, on Windows and in the browser: every source under src/ outside
# src/platform/, each by its path. Each build adds the files of its platform's folders.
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
# What Linux and Windows both compile, src/platform/desktop: each adds its own folder's files beside it.
set(DUSKMERE_DESKTOP_SOURCES
  src/platform/desktop/DecodedPng.cpp
  src/platform/desktop/PictureDecoder.cpp
  src/platform/desktop/Pictures.cpp
  src/platform/desktop/PngDecode.cpp
  src/platform/desktop/PngFastPath.cpp
  src/platform/desktop/PngTexture.cpp
  src/platform/desktop/Sound.cpp
  src/platform/desktop/Threads.cpp
  src/platform/desktop/UnitDisc.cpp
)
