// PictureBank: the fifteen pictures of play, each a display list made once at start-up.
#pragma once

class PictureBank {
public:
    // Loads every play picture from ./images/; a missing one still gets its (untextured) list.
    PictureBank();

    int bg1Dark = -1;
    int bg1Source = -1;
    int bg1Full = -1;
    int bg2Dark = -1;
    int bg2Source = -1;
    int bg2Full = -1;
    int bg3Dark = -1;
    int bg3Source = -1;
    int bg3Full = -1;
    // The veil over the stage.
    int background = -1;
    int wing = -1;
    int wing2 = -1;
    int body = -1;
    int light = -1;
    // The halo around the creature's light.
    int overlay = -1;
};

extern PictureBank* pictureBank;
