// The game's pictures in one table: each one's list, file and role, in the order they load, and what each
// role is drawn over. The tests, the scripts, the browser build and the art generator read it too, through
// tools/picture_table.py, the one reader of it outside C++.
//
// The table's grammar, which that reader follows: one row a line, with nothing else on the line but
// spaces, a comment and the macro's closing backslash. A row is either
//     ROLE(Name, covers)                         a role; covers is true when its pictures are drawn over the
//                                                whole playfield, false when over a part of it
//     PICTURE(list, "./images/file.png", Role)   a picture: the field holding its list, its file, its role
// Pictures come in load order, the splash screens' first.
#pragma once

#include <array>
#include <string>
#include <vector>

// What a picture is for: its layer of the frame, and so what kind of picture it must be.
#define PICTURE_ROLES(ROLE)                                                                                  \
    ROLE(Splash, true)  /* a whole-window screen before play */                                              \
    ROLE(Dark, true)    /* a stage as it starts, under the veil */                                           \
    ROLE(Source, true)  /* a stage with its hidden light lit, the reveal's first cross-fade */               \
    ROLE(Full, true)    /* the stage fully revealed, the second cross-fade */                                \
    ROLE(Veil, true)    /* drawn over the stage outside the light */                                         \
    ROLE(Sprite, false) /* a part of the creature */                                                         \
    ROLE(Halo, false)   /* the soft light around the awake creature */

// The splash screens' pictures, each the field of SplashScreens that holds its list: title, instructions.
#define SPLASH_PICTURES(PICTURE)                                                                             \
    PICTURE(titleList, "./images/titlescreen.png", Splash)                                                   \
    PICTURE(instructionsList, "./images/instructions.png", Splash)

// The bank's follow, in this order, each the field of PictureBank that holds its list. Each stage's dark,
// source and full pictures come one after another, so their lists get consecutive names, which the stage's
// cross-fades count on.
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

#define PICTURE_ROLE_NAME(name, covers) name,
enum class PictureRole { PICTURE_ROLES(PICTURE_ROLE_NAME) };
#undef PICTURE_ROLE_NAME

// Whether pictures of this role are drawn over the whole playfield (a screen, a stage, the veil) rather
// than over a part of it (the creature's sprites and halo).
constexpr bool coversPlayfield(PictureRole role)
{
#define PICTURE_ROLE_COVERS(name, covers)                                                                    \
    if (role == PictureRole::name) return covers;
    PICTURE_ROLES(PICTURE_ROLE_COVERS)
#undef PICTURE_ROLE_COVERS
    return false;
}

struct PictureFile {
    const char* path;
    PictureRole role;
};

#define PICTURE_FILE(list, path, role) PictureFile{path, PictureRole::role},
// Every picture in load order, as many as the table has rows.
inline constexpr std::array picturesInLoadOrder{SPLASH_PICTURES(PICTURE_FILE) BANK_PICTURES(PICTURE_FILE)};
#undef PICTURE_FILE

// The same files, paths only.
inline std::vector<std::string> picturePathsInLoadOrder()
{
    std::vector<std::string> paths;
    for (const PictureFile& picture : picturesInLoadOrder)
        paths.push_back(picture.path);
    return paths;
}
