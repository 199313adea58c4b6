// The game's seventeen pictures in one table: each one's list, file, role, and the order start-up loads them.
// The tests, the end-to-end scripts, the package check and the art generator read their file names from here.
#pragma once

#include "presentation/PictureBank.h"
#include "presentation/SplashScreens.h"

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

struct SplashPicture {
    int SplashScreens::*list;
    const char* path;
};

struct BankPicture {
    int PictureBank::*list;
    const char* path;
    PictureRole role;
};

// Loaded first, title then instructions.
inline constexpr std::array<SplashPicture, 2> splashPictures{{
    {&SplashScreens::titleList, "./images/titlescreen.png"},
    {&SplashScreens::instructionsList, "./images/instructions.png"},
}};

// Loaded after the splash screens, in this order. Each stage's dark, source and full pictures follow one
// another, so their lists get consecutive names, which the stage's cross-fades count on.
inline constexpr std::array<BankPicture, 15> bankPictures{{
    {&PictureBank::wing, "./images/wing.png", PictureRole::Sprite},
    {&PictureBank::wing2, "./images/wing2.png", PictureRole::Sprite},
    {&PictureBank::overlay, "./images/overlay.png", PictureRole::Halo},
    {&PictureBank::bg1Dark, "./images/bg1-dark.png", PictureRole::Dark},
    {&PictureBank::bg1Source, "./images/bg1-source.png", PictureRole::Source},
    {&PictureBank::bg1Full, "./images/bg1-full.png", PictureRole::Full},
    {&PictureBank::bg2Dark, "./images/bg2-dark.png", PictureRole::Dark},
    {&PictureBank::bg2Source, "./images/bg2-source.png", PictureRole::Source},
    {&PictureBank::bg2Full, "./images/bg2-full.png", PictureRole::Full},
    {&PictureBank::bg3Dark, "./images/bg3-dark.png", PictureRole::Dark},
    {&PictureBank::bg3Source, "./images/bg3-source.png", PictureRole::Source},
    {&PictureBank::bg3Full, "./images/bg3-full.png", PictureRole::Full},
    {&PictureBank::body, "./images/body.png", PictureRole::Sprite},
    {&PictureBank::light, "./images/light.png", PictureRole::Sprite},
    {&PictureBank::background, "./images/background.png", PictureRole::Veil},
}};

struct PictureFile {
    std::string path;
    PictureRole role;
};

// All seventeen in load order: the splash screens' first, then the bank's.
inline std::vector<PictureFile> picturesInLoadOrder()
{
    std::vector<PictureFile> files;
    for (const SplashPicture& picture : splashPictures)
        files.push_back({picture.path, PictureRole::Splash});
    for (const BankPicture& picture : bankPictures)
        files.push_back({picture.path, picture.role});
    return files;
}

// The same seventeen files, paths only.
inline std::vector<std::string> picturePathsInLoadOrder()
{
    std::vector<std::string> paths;
    for (const PictureFile& picture : picturesInLoadOrder())
        paths.push_back(picture.path);
    return paths;
}
