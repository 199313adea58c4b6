# The game's own code, the same on the desktop and in the browser; each platform adds the files of its own
# (src/platform/desktop or src/platform/web, and what stands in for the desktop's libraries).
set(DUSKMERE_GAME_SOURCES
  src/gameplay/Creature.cpp
  src/gameplay/Geometry.cpp
  src/gameplay/Random.cpp
  src/gameplay/Stage.cpp
  src/presentation/Camera.cpp
  src/presentation/FrameComposition.cpp
  src/presentation/Picture.cpp
  src/presentation/PictureBank.cpp
  src/presentation/SplashScreens.cpp
  src/presentation/UnitQuad.cpp
  src/shell/Callbacks.cpp
  src/shell/Game.cpp
  src/shell/GameState.cpp
  src/shell/PlayRules.cpp
  src/shell/PointerState.cpp
)
