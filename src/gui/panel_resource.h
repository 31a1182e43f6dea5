#pragma once

#include <cstddef>

// The panel artwork (src/gui/panel.jpg, made by tools/panel_artwork), embedded by the build.
extern const unsigned char TARNELPANEL_JPG[];
extern const size_t TARNELPANEL_JPG_SIZE;
