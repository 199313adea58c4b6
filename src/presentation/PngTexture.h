// Loads a PNG file into a new OpenGL texture, or gives 0 for anything that is not a whole, decodable picture.
#pragma once

// Binds the new texture to GL_TEXTURE_2D: clamped on both axes, linear filtering, the file's top row at
// t = 0 and its own alpha (opaque where it has none). Returns the texture name, or 0 when the file is
// missing, unreadable, not a PNG, damaged, or larger than the driver's largest texture.
unsigned loadPngTexture(const char* path);
