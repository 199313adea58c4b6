// PictureBank: the fifteen pictures of play, each a display list made once at start-up.
#pragma once

#include "presentation/PictureFiles.h"

class PictureBank {
public:
    // Loads every play picture from ./images/; a missing one still gets its (untextured) list.
    PictureBank();

    // Each picture's list, one field a row of the table, named as the row names it.
#define PICTURE_FIELD(list, path, role) int list = -1;
    BANK_PICTURES(PICTURE_FIELD)
#undef PICTURE_FIELD
};

extern PictureBank* pictureBank;
