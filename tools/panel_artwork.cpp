// Draws the editor's panel artwork with cairo and writes it as the baseline JPEG that the
// library embeds (src/gui/panel.jpg): 2000 x 240 panel units drawn at 2600 x 312 pixels,
// the editor's largest width, so that no size shows it enlarged. The pointers, the
// needle and the lamp's light are drawn live by the editor; this is everything else.
//   panel_artwork OUT.jpg [PREVIEW.png]
#include <cairo/cairo.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "gui_host.h"
#include "layout.h"
#include "panel_front.h"

using namespace tarnelgui;

namespace {

constexpr double DEG = M_PI / 180;

void rgb(cairo_t* cr, int r, int g, int b, double a = 1) { cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, a); }

void label(cairo_t* cr, const char* s, double x, double y, double size, bool bold = true, double align = 0.5) {
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s, &e);
    cairo_move_to(cr, x - align * e.width - e.x_bearing, y);
    cairo_show_text(cr, s);
}

void screw(cairo_t* cr, double x, double y) {
    cairo_pattern_t* g = cairo_pattern_create_radial(x - 3, y - 3, 1, x, y, 10);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.93, 0.93, 0.92);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.52, 0.53, 0.54);
    cairo_arc(cr, x, y, 9, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    rgb(cr, 70, 72, 74);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2.2);
    rgb(cr, 60, 62, 64);
    cairo_move_to(cr, x - 6, y - 2);
    cairo_line_to(cr, x + 6, y + 2);
    cairo_stroke(cr);
}

// A black knob with a ribbed skirt and a ring of ticks from -150 to +150 degrees.
void knob(cairo_t* cr, double x, double y, double r, bool skirt = true) {
    if (skirt) {
        rgb(cr, 40, 40, 42);
        for (int i = 0; i <= 20; ++i) {  // the tick ring
            const double a = (-150 + 15 * i) * DEG;
            const bool major = i % 5 == 0;
            cairo_set_line_width(cr, major ? 2.2 : 1.4);
            cairo_move_to(cr, x + 1.3 * r * std::sin(a), y - 1.3 * r * std::cos(a));
            cairo_line_to(cr, x + (major ? 1.48 : 1.4) * r * std::sin(a), y - (major ? 1.48 : 1.4) * r * std::cos(a));
            cairo_stroke(cr);
        }
        // Shadow, then the skirt with its ribs.
        rgb(cr, 0, 0, 0, 0.25);
        cairo_arc(cr, x + 2, y + 4, 1.2 * r, 0, 2 * M_PI);
        cairo_fill(cr);
        rgb(cr, 22, 22, 24);
        cairo_arc(cr, x, y, 1.18 * r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_line_width(cr, 1.6);
        for (int i = 0; i < 48; ++i) {
            const double a = i * 7.5 * DEG;
            rgb(cr, 58, 58, 62);
            cairo_move_to(cr, x + 0.98 * r * std::cos(a), y + 0.98 * r * std::sin(a));
            cairo_line_to(cr, x + 1.16 * r * std::cos(a), y + 1.16 * r * std::sin(a));
            cairo_stroke(cr);
        }
    } else {
        rgb(cr, 0, 0, 0, 0.25);
        cairo_arc(cr, x + 2, y + 4, r, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    // The cap: a dark dome with a soft highlight.
    cairo_pattern_t* g = cairo_pattern_create_radial(x - 0.35 * r, y - 0.4 * r, 0.1 * r, x, y, r);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.30, 0.30, 0.32);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.05, 0.05, 0.06);
    cairo_arc(cr, x, y, 0.95 * r, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void meter(cairo_t* cr) {
    // Dark frame, cream face.
    rgb(cr, 34, 34, 36);
    cairo_rectangle(cr, 372, 22, 296, 194);
    cairo_fill(cr);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, 30, 0, 208);
    cairo_pattern_add_color_stop_rgb(face, 0, 0.97, 0.94, 0.84);
    cairo_pattern_add_color_stop_rgb(face, 1, 0.90, 0.86, 0.74);
    cairo_rectangle(cr, 382, 32, 276, 174);
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    // The scale arc from 1 to 4 s, minor ticks every 0.25 s.
    rgb(cr, 40, 36, 30);
    cairo_set_line_width(cr, 1.5);
    cairo_arc(cr, METER_X, METER_Y, 104, (meterAngle(1) - 90) * DEG, (meterAngle(4) - 90) * DEG);
    cairo_stroke(cr);
    for (int i = 0; i <= 12; ++i) {
        const double d = 1 + 0.25 * i;
        const double a = meterAngle(d) * DEG;
        const bool major = i % 4 == 0;
        cairo_set_line_width(cr, major ? 2.4 : 1.2);
        cairo_move_to(cr, METER_X + 104 * std::sin(a), METER_Y - 104 * std::cos(a));
        cairo_line_to(cr, METER_X + (major ? 94 : 98) * std::sin(a), METER_Y - (major ? 94 : 98) * std::cos(a));
        cairo_stroke(cr);
        if (major) {
            char s[4];
            std::snprintf(s, sizeof s, "%d", 1 + i / 4);
            label(cr, s, METER_X + 82 * std::sin(a), METER_Y - 82 * std::cos(a) + 6, 17);
        }
    }
    rgb(cr, 90, 30, 24);
    label(cr, "RT60  s  at 500 Hz", METER_X, 192, 13, false);
    rgb(cr, 40, 36, 30);
    label(cr, "DECAY", METER_X, 174, 11);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: panel_artwork OUT.jpg [PREVIEW.png]\n");
        return 2;
    }
    const int W = 2000, H = 240;  // panel units
    const double K = MAX_W / W;
    const int PW = int(MAX_W), PH = int(std::lround(H * K));
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, PW, PH);
    cairo_t* cr = cairo_create(surf);
    cairo_scale(cr, K, K);

    // Rim and brushed light-grey front.
    rgb(cr, 92, 94, 96);
    cairo_paint(cr);
    paintFrontPlate(cr, 0, 0, W, H);
    for (double sx : {26.0, W - 26.0})
        for (double sy : {26.0, H - 26.0}) screw(cr, sx, sy);

    // Name block.
    rgb(cr, 28, 30, 34);
    label(cr, "TARNEL 9", 175, 92, 52);
    rgb(cr, 150, 40, 30);
    label(cr, "PLATE REVERB", 175, 124, 19);
    rgb(cr, 60, 62, 66);
    label(cr, CLASSIC_PLATE_LEGEND, LEGEND_X, LEGEND_Y, LEGEND_SIZE, false);
    label(cr, "physical model after the Vantor 9", 175, 178, 12.5, false);
    label(cr, "own design", 175, 196, 12.5, false);

    meter(cr);

    // Decay knob.
    rgb(cr, 28, 30, 34);
    label(cr, "DECAY", 760, 58, 15);
    knob(cr, 760, 128, 36);
    rgb(cr, 60, 62, 66);
    label(cr, "short", 760 - 60, 196, 11.5, false);
    label(cr, "long", 760 + 60, 196, 11.5, false);

    // Motor lamp: a chrome bezel around the lens the editor lights.
    rgb(cr, 28, 30, 34);
    label(cr, "MOTOR", LAMP_X, 44, 12);
    cairo_pattern_t* bezel = cairo_pattern_create_linear(LAMP_X, LAMP_Y - 11, LAMP_X, LAMP_Y + 11);
    cairo_pattern_add_color_stop_rgb(bezel, 0, 0.95, 0.95, 0.94);
    cairo_pattern_add_color_stop_rgb(bezel, 1, 0.45, 0.46, 0.47);
    cairo_arc(cr, LAMP_X, LAMP_Y, 11, 0, 2 * M_PI);
    cairo_set_source(cr, bezel);
    cairo_fill(cr);
    cairo_pattern_destroy(bezel);
    rgb(cr, 60, 32, 20);
    cairo_arc(cr, LAMP_X, LAMP_Y, 7.5, 0, 2 * M_PI);
    cairo_fill(cr);

    // Bass-cut switch with its four marks.
    rgb(cr, 28, 30, 34);
    label(cr, "BASS CUT", SWITCH_X, 46, 15);
    for (int p = 0; p < 4; ++p) {
        const double a = (p * 30 - 45) * DEG;
        char s[2] = {char('0' + p), 0};
        label(cr, s, SWITCH_X + 46 * std::sin(a), SWITCH_Y - 46 * std::cos(a) + 5, 13);
    }
    knob(cr, SWITCH_X, SWITCH_Y, 26, false);
    rgb(cr, 60, 62, 66);
    label(cr, "0 off  \xc2\xb7  1 to 3 take away bass", SWITCH_X, 196, 11.5, false);

    // Divider.
    rgb(cr, 120, 122, 124);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 1220, 30);
    cairo_line_to(cr, 1220, 210);
    cairo_stroke(cr);

    // Mix, pre-delay, output.
    const char* const names[3] = {"MIX", "PRE-DELAY", "OUTPUT"};
    const char* const low[3] = {"dry", "0", "-24"};
    const char* const high[3] = {"wet", "200 ms", "+24 dB"};
    for (int k = 1; k < 4; ++k) {
        const double x = TLKNOB[k][0], y = TLKNOB[k][1], r = TLKNOB[k][2];
        rgb(cr, 28, 30, 34);
        label(cr, names[k - 1], x, 64, 14);
        knob(cr, x, y, r);
        rgb(cr, 60, 62, 66);
        label(cr, low[k - 1], x - 46, 192, 11, false);
        label(cr, high[k - 1], x + 46, 192, 11, false);
    }

    // Connections.
    rgb(cr, 28, 30, 34);
    label(cr, "MONO IN", 1830, 104, 15);
    label(cr, "STEREO OUT", 1830, 130, 15);
    rgb(cr, 60, 62, 66);
    label(cr, "two pickups", 1830, 152, 11.5, false);

    cairo_destroy(cr);
    cairo_surface_flush(surf);
    std::vector<unsigned char> rgbPixels(size_t(PW) * PH * 3);
    const unsigned char* data = cairo_image_surface_get_data(surf);
    const int stride = cairo_image_surface_get_stride(surf);
    for (int y = 0; y < PH; ++y)
        for (int x = 0; x < PW; ++x) {
            const unsigned char* px = data + size_t(y) * size_t(stride) + 4 * size_t(x);
            unsigned char* out = &rgbPixels[3 * (size_t(y) * PW + size_t(x))];
            out[0] = px[2];
            out[1] = px[1];
            out[2] = px[0];
        }
    if (!stbi_write_jpg(argv[1], PW, PH, 3, rgbPixels.data(), 92)) {
        std::fprintf(stderr, "panel_artwork: cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc > 2) cairo_surface_write_to_png(surf, argv[2]);
    cairo_surface_destroy(surf);
    return 0;
}
