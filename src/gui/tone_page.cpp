// Studio's tone view: the knobs that shape the reverb after the plate (cuts, width, the
// pre-delay in note values, the duck), and what the synced pre-delay comes to.
#include <cmath>

#include "c_number.h"
#include "controls.h"
#include "gui.h"
#include "layout.h"
#include "paint.h"
#include "plate_page.h"

namespace tarnelgui {

using paint::label;
using paint::rgb;

void Gui::drawToneView(cairo_t* cr, double s) {
    beginView(cr, s);
    rgb(cr, 225, 225, 220);
    label(cr, "THE REVERB AFTER THE PLATE", 70, 70, 24, 0, true);
    label(cr, "DUCKING UNDER THE DRY INPUT", 70, 480, 24, 0, true);
    for (const Control& c : CONTROLS)
        if (c.view == TONE_VIEW) drawPlateKnob(cr, c);
    // What a note value comes to at the host's tempo; the milliseconds without one.
    const double ms = preDelayHeard ? preDelayHeard() : NAN;
    if (std::lround(getValue(P_PREDELAY_SYNC)) > 0) {
        char buf[64];
        if (std::isfinite(ms))
            tarnel::printC(buf, sizeof buf, "= %.0f ms", ms);
        else
            tarnel::printC(buf, sizeof buf, "AT THE HOST'S TEMPO");
        rgb(cr, 208, 154, 16);
        label(cr, buf, TKNOB[3][0], TKNOB[3][1] + TKNOB[3][2] + 104, 19, 0.5);
    }
    rgb(cr, 150, 150, 150);
    label(cr, "EVERY CONTROL AT ITS DEFAULT LEAVES THE REVERB AS THE PLATE MAKES IT \u00b7 DOUBLE-CLICK FOR THE DEFAULT", 70, 840,
          18, 0);
    cairo_restore(cr);
}

}  // namespace tarnelgui
