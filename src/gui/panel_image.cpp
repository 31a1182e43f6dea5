// The panel artwork, compiled into the library as a JPEG and decoded once per editor.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#include <stb/stb_image.h>

#include "gui.h"
#include "panel_resource.h"

namespace tarnelgui {

void Gui::loadPanel() {
    if (panelImage) return;
    int w = 0, h = 0, comp = 0;
    unsigned char* rgb = stbi_load_from_memory(TARNELPANEL_JPG, int(TARNELPANEL_JPG_SIZE), &w, &h, &comp, 3);
    if (!rgb) return;  // the panel band then stays dark; the moving parts are still drawn
    panelImage = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    unsigned char* dst = cairo_image_surface_get_data(panelImage);
    const int stride = cairo_image_surface_get_stride(panelImage);
    cairo_surface_flush(panelImage);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* src = rgb + 3 * (size_t(y) * size_t(w) + size_t(x));
            unsigned char* px = dst + size_t(y) * size_t(stride) + 4 * size_t(x);
            px[0] = src[2];  // B, G, R, 255 in memory: the native 32-bit pixel on little-endian
            px[1] = src[1];
            px[2] = src[0];
            px[3] = 255;
        }
    cairo_surface_mark_dirty(panelImage);
    stbi_image_free(rgb);
}

}  // namespace tarnelgui
