// The game's seventeen picture files, and the order start-up loads them in.
#pragma once

#include <array>

namespace pictureFiles {

inline constexpr const char* title = "./images/titlescreen.png";
inline constexpr const char* instructions = "./images/instructions.png";
inline constexpr const char* wing = "./images/wing.png";
inline constexpr const char* wing2 = "./images/wing2.png";
inline constexpr const char* overlay = "./images/overlay.png";
inline constexpr const char* bg1Dark = "./images/bg1-dark.png";
inline constexpr const char* bg1Source = "./images/bg1-source.png";
inline constexpr const char* bg1Full = "./images/bg1-full.png";
inline constexpr const char* bg2Dark = "./images/bg2-dark.png";
inline constexpr const char* bg2Source = "./images/bg2-source.png";
inline constexpr const char* bg2Full = "./images/bg2-full.png";
inline constexpr const char* bg3Dark = "./images/bg3-dark.png";
inline constexpr const char* bg3Source = "./images/bg3-source.png";
inline constexpr const char* bg3Full = "./images/bg3-full.png";
inline constexpr const char* body = "./images/body.png";
inline constexpr const char* light = "./images/light.png";
inline constexpr const char* background = "./images/background.png";

// The splash screens first, then the picture bank's, each stage's dark, source and full together.
inline constexpr std::array<const char*, 17> loadOrder = {
    title,     instructions, wing,    wing2,     overlay, bg1Dark, bg1Source, bg1Full,   bg2Dark,
    bg2Source, bg2Full,      bg3Dark, bg3Source, bg3Full, body,    light,     background};

} // namespace pictureFiles
