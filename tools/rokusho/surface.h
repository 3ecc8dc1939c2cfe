// surface: the plain images of the shell a new ghost starts with.
#pragma once
#include <string>

// A PNG of a simple figure on a flat background (hosts take the top-left pixel's colour as
// transparent): the main character when main, else a smaller partner.
std::string surface_png(bool main);
