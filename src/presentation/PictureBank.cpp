// PictureBank: the fifteen pictures of play, each a display list made once at start-up.
#include "presentation/PictureBank.h"

#include "presentation/Picture.h"
#include "presentation/PictureFiles.h"

PictureBank* pictureBank = nullptr;

PictureBank::PictureBank()
{
    // Each stage's dark, source and full pictures are made one after another, so their lists come out
    // with consecutive names.
    loadPictureList(wing, pictureFiles::wing);
    loadPictureList(wing2, pictureFiles::wing2);
    loadPictureList(overlay, pictureFiles::overlay);
    loadPictureList(bg1Dark, pictureFiles::bg1Dark);
    loadPictureList(bg1Source, pictureFiles::bg1Source);
    loadPictureList(bg1Full, pictureFiles::bg1Full);
    loadPictureList(bg2Dark, pictureFiles::bg2Dark);
    loadPictureList(bg2Source, pictureFiles::bg2Source);
    loadPictureList(bg2Full, pictureFiles::bg2Full);
    loadPictureList(bg3Dark, pictureFiles::bg3Dark);
    loadPictureList(bg3Source, pictureFiles::bg3Source);
    loadPictureList(bg3Full, pictureFiles::bg3Full);
    loadPictureList(body, pictureFiles::body);
    loadPictureList(light, pictureFiles::light);
    loadPictureList(background, pictureFiles::background);
}
