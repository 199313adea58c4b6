// PictureBank: the fifteen pictures of play, each a display list made once at start-up.
#include "presentation/PictureBank.h"

#include "presentation/Picture.h"
#include "presentation/PictureFiles.h"

PictureBank* pictureBank = nullptr;

PictureBank::PictureBank()
{
    for (const BankPicture& picture : bankPictures)
        loadPictureList(this->*picture.list, picture.path);
}
