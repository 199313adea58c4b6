// Duskmere's entry: open the window, wire the callbacks, set the game up and hand over to the toolkit.
#include "platform/Pictures.h"
#include "presentation/PictureFiles.h"
#include "shell/Callbacks.h"
#include "shell/Game.h"
#include "shell/GameWindow.h"

#include <GL/freeglut.h>

int main(int argc, char** argv)
{
    // The pictures decode on the other cores while this thread opens the window; setup uploads them, and
    // the decoding is done with before play starts.
    startDecodingAhead(picturePathsInLoadOrder());
    openGameWindow(&argc, argv);
    registerCallbacks();
    Game::instance()->setup();
    stopDecodingAhead();
    glutMainLoop();
    return 0;
}
