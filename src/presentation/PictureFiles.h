// The game's seventeen pictures in one table: each one's list, file and role, in the order they load.
// The tests, the end-to-end scripts, the package check and the art generator read the file names here too.
#pragma once

#include <array>
#include <string>
#include <vector>

// What a picture is for: its layer of the frame, and so what kind of picture it must be.
enum class PictureRole {
    Splash, // a whole-window screen before play
    Dark,   // a stage as it starts, under the veil
    Source, // a stage with its hidden light lit, the reveal's first cross-fade
    Full,   // the stage fully revealed, the second cross-fade
    Veil,   // drawn over the stage outside the light
    Sprite, // a part of the creature
    Halo,   // the soft light around the awake creature
};

// PICTURE(list, file, role) for each picture, where list is the field of SplashScreens or PictureBank that
// holds its display list. The splash screens' come first, title then instructions.
#define SPLASH_PICTURES(PICTURE)                                                                             \
    PICTURE(titleList, "./images/titlescreen.png", Splash)                                                   \
    PICTURE(instructionsList, "./images/instructions.png", Splash)

// The bank's follow, in this order. Each stage's dark, source and full pictures come one after another, so
// their lists get consecutive names, which the stage's cross-fades count on.
#define BANK_PICTURES(PICTURE)                                                                               \
    PICTURE(wing, "./images/wing.png", Sprite)                                                               \
    PICTURE(wing2, "./images/wing2.png", Sprite)                                                             \
    PICTURE(overlay, "./images/overlay.png", Halo)                                                           \
    PICTURE(bg1Dark, "./images/bg1-dark.png", Dark)                                                          \
    PICTURE(bg1Source, "./images/bg1-source.png", Source)                                                    \
    PICTURE(bg1Full, "./images/bg1-full.png", Full)                                                          \
    PICTURE(bg2Dark, "./images/bg2-dark.png", Dark)                                                          \
    PICTURE(bg2Source, "./images/bg2-source.png", Source)                                                    \
    PICTURE(bg2Full, "./images/bg2-full.png", Full)                                                          \
    PICTURE(bg3Dark, "./images/bg3-dark.png", Dark)                                                          \
    PICTURE(bg3Source, "./images/bg3-source.png", Source)                                                    \
    PICTURE(bg3Full, "./images/bg3-full.png", Full)                                                          \
    PICTURE(body, "./images/body.png", Sprite)                                                               \
    PICTURE(light, "./images/light.png", Sprite)                                                             \
    PICTURE(background, "./images/background.png", Veil)

struct PictureFile {
    const char* path;
    PictureRole role;
};

#define PICTURE_FILE(list, path, role) PictureFile{path, PictureRole::role},
// All seventeen in load order.
inline constexpr std::array<PictureFile, 17> picturesInLoadOrder{
    {SPLASH_PICTURES(PICTURE_FILE) BANK_PICTURES(PICTURE_FILE)}};
#undef PICTURE_FILE

// The same seventeen files, paths only.
inline std::vector<std::string> picturePathsInLoadOrder()
{
    std::vector<std::string> paths;
    for (const PictureFile& picture : picturesInLoadOrder)
        paths.push_back(picture.path);
    return paths;
}
