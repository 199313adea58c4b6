// What the page's game does after each frame it shows: Pictures.cpp's, called by glutSwapBuffers (Toolkit.cpp).
#pragma once

// Tells the page which pictures the frame showed and, after any frame but the first, which nothing should
// hold back, fills one more texture whose picture is in.
void afterFrameShown(bool firstFrame);
