// PictureBank: the fifteen pictures of play, each a display list made once at start-up.
#include "presentation/PictureBank.h"

#include "presentation/Picture.h"
#include "presentation/PictureFiles.h"

PictureBank* pictureBank = nullptr;

PictureBank::PictureBank()
{
#define LOAD_PICTURE(list, path, role) loadPictureList(list, path);
    BANK_PICTURES(LOAD_PICTURE)
#undef LOAD_PICTURE
}
