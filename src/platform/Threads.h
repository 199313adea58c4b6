// Work beside the main thread, where the platform has threads to run it on.
#pragma once

#include <thread>

// Runs work beside the main thread where there are threads to run it on, else at once; join the result
// when it is joinable.
std::thread runAside(void (*work)());
