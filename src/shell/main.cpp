// Duskmere's entry: open the window, wire the callbacks, set the game up and hand over to the toolkit.
#include "shell/Callbacks.h"
#include "shell/Game.h"

#include <GL/freeglut.h>

int main(int argc, char** argv)
{
    openGameWindow(&argc, argv);
    registerCallbacks();
    Game::instance()->setup();
    glutMainLoop();
    return 0;
}
