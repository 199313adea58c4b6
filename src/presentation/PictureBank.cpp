// PictureBank: the fifteen pictures of play, each a display list made once at start-up.
#include "presentation/PictureBank.h"

#include "presentation/Picture.h"

PictureBank* pictureBank = nullptr;

PictureBank::PictureBank()
{
    // Each stage's dark, source and full pictures are made one after another, so their lists come out
    // with consecutive names.
    loadPictureList(wing, "./images/wing.png");
    loadPictureList(wing2, "./images/wing2.png");
    loadPictureList(overlay, "./images/overlay.png");
    loadPictureList(bg1Dark, "./images/bg1-dark.png");
    loadPictureList(bg1Source, "./images/bg1-source.png");
    loadPictureList(bg1Full, "./images/bg1-full.png");
    loadPictureList(bg2Dark, "./images/bg2-dark.png");
    loadPictureList(bg2Source, "./images/bg2-source.png");
    loadPictureList(bg2Full, "./images/bg2-full.png");
    loadPictureList(bg3Dark, "./images/bg3-dark.png");
    loadPictureList(bg3Source, "./images/bg3-source.png");
    loadPictureList(bg3Full, "./images/bg3-full.png");
    loadPictureList(body, "./images/body.png");
    loadPictureList(light, "./images/light.png");
    loadPictureList(background, "./images/background.png");
}
