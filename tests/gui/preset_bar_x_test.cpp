// Studio's preset bar through the editor's input, in a real X server: the buttons, the
// menu and the name field as a user reaches them, the user's presets in a folder of the
// test's own.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "preset_bar.h"
#include "presets.h"
#include "state_text.h"
#include "user_presets.h"
#include "x_host.h"

using namespace testhost;
using namespace tarnelgui;

namespace {

// An editor of Studio whose user presets live in a fresh folder, with one file in it that
// is no preset.
struct PresetBarHost : XHost {
    PresetBarHost() : XHost(STUDIO_EDITION) {}
    std::string home;
    std::string folder;
    const char* oldHome = std::getenv("XDG_DATA_HOME");
    std::string savedHome = oldHome ? oldHome : "";
    Time time = 10000;

    void SetUp() override {
        XHost::SetUp();
        char dir[] = "/tmp/tarnel-bar-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        home = dir;
        setenv("XDG_DATA_HOME", dir, 1);
        folder = userpresets::folder();
        ASSERT_EQ(folder, home + "/tarnel9/presets");
        ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
        std::ofstream(folder + "/broken.preset") << "no name line\n0=2\n";
    }
    void TearDown() override {
        XHost::TearDown();
        if (oldHome)
            setenv("XDG_DATA_HOME", savedHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        if (!home.empty()) {
            EXPECT_EQ(system(("rm -rf '" + home + "'").c_str()), 0);
        }
    }

    // A click on a button of the bar where the view shows it.
    void press(BarButton b) {
        const double x = p.gui->view == 0 ? BAR_PANEL_X : BAR_VIEW_X, y = p.gui->view == 0 ? BAR_PANEL_Y : BAR_VIEW_Y;
        const double cx = x + (BAR_X[b][0] + BAR_X[b][1]) / 2, cy = y + BAR_H / 2;
        move(cx, cy);
        button(ButtonPress, cx, cy, Button1, time += 1000);
        button(ButtonRelease, cx, cy, Button1, time += 10);
    }
    // The preset menu's entry that begins with `label`, clicked.
    void choose(const std::string& label) {
        press(BAR_NAME);
        ASSERT_EQ(p.gui->menuParam, PRESET_MENU);
        for (size_t i = 0; i < p.gui->menu.size(); ++i) {
            if (p.gui->menu[i].label.compare(0, label.size(), label) != 0) continue;
            const int column = int(i) / p.gui->menuRows, row = int(i) % p.gui->menuRows;
            const double x = p.gui->menuX + p.gui->menuW * (column + 0.5), y = p.gui->menuY + p.gui->menuRowH * (row + 0.5);
            move(x, y);
            button(ButtonPress, x, y, Button1, time += 1000);
            return;
        }
        ADD_FAILURE() << "no entry '" << label << "' in the preset menu";
        button(ButtonPress, 1, 1, Button1, time += 1000);  // closes it
    }
    // A name typed into the open name field, Return to take it.
    void name(const std::string& text) {
        ASSERT_GE(p.gui->editParam, PRESET_MENU) << "the name field is open";
        for (size_t i = 0; i < 80 && !p.gui->editText.empty(); ++i) key(XK_BackSpace);
        for (char c : text) key(c == ' ' ? XK_space : KeySym(c));
        key(XK_Return);
    }
    void wheelDecay(unsigned b = Button4) {
        move(TLKNOB[0][0], TLKNOB[0][1]);
        button(ButtonPress, TLKNOB[0][0], TLKNOB[0][1], b, time += 1000);
    }
    double value(int id) {
        flushed();
        return p.core.value(id);
    }
    std::string shown() { return p.gui->presetName() + (p.gui->presetEdited() ? " *" : ""); }
    std::string fileOf(const std::string& preset) {
        std::ifstream in(folder + "/" + userpresets::fileNameFor(preset));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

const FactoryPreset& factory(const char* key) { return *findPreset(key); }

}  // namespace

// The bar's buttons, its menu and its name field, a row each: what the user does, then
// the preset shown (" *": edited since it was loaded) and the decay and mix the host has.
// The mix is the session's: presets leave it, unless the menu's switch asks for it.
TEST_F(PresetBarHost, the_preset_bar_loads_saves_renames_deletes_and_undoes) {
    open();
    p.core.setValue(P_MIX, 55);  // the session's mix, as automation left it
    flushed();
    const double vocal = factory("vocal-plate").decay, snare = factory("snare-plate").decay;
    const double gold = factory("gold-foil").decay;
    double mine = 0;  // the decay "lead vocal" was saved with

    struct Row {
        const char* what;
        std::function<void()> act;
        std::string preset;
        std::function<double()> decay;
        double mix;
    };
    const Row rows[] = {
        {"next, from no preset: the first", [&] { press(BAR_NEXT); }, "Classic: Vocal Plate", [&] { return vocal; }, 55},
        {"next", [&] { press(BAR_NEXT); }, "Classic: Snare Plate", [&] { return snare; }, 55},
        {"previous", [&] { press(BAR_PREV); }, "Classic: Vocal Plate", [&] { return vocal; }, 55},
        {"an edit marks it", [&] { wheelDecay(); }, "Classic: Vocal Plate *", [&] { return value(P_DECAY); }, 55},
        {"undo the edit", [&] { press(BAR_UNDO); }, "Classic: Vocal Plate", [&] { return vocal; }, 55},
        {"undo a load: the bar too", [&] { press(BAR_UNDO); }, "Classic: Snare Plate", [&] { return snare; }, 55},
        {"redo it", [&] { press(BAR_REDO); }, "Classic: Vocal Plate", [&] { return vocal; }, 55},
        {"an edit, then save: a name first",
         [&] {
             wheelDecay();
             mine = value(P_DECAY);
             press(BAR_SAVE);
             name("my vocal");
         },
         "my vocal", [&] { return mine; }, 55},
        {"an edit saved over it",
         [&] {
             wheelDecay();
             mine = value(P_DECAY);
             press(BAR_SAVE);
         },
         "my vocal", [&] { return mine; }, 55},
        {"renamed", [&] { choose("Rename"); name("lead vocal"); }, "lead vocal", [&] { return mine; }, 55},
        {"a designed plate from the menu", [&] { choose("Gold Foil"); }, "Designed: Gold Foil", [&] { return gold; }, 55},
        {"the user's preset, under automation that moved the mix",
         [&] {
             p.core.setValue(P_MIX, 20);
             choose("lead vocal");
         },
         "lead vocal", [&] { return mine; }, 20},
        {"again, the mix and output asked for",
         [&] {
             choose("\u2610 Load the mix");
             choose("lead vocal");
         },
         "lead vocal", [&] { return mine; }, 55},
        {"deleted", [&] { choose("Delete"); }, "", [&] { return mine; }, 55},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.act();
        EXPECT_EQ(shown(), r.preset);
        EXPECT_DOUBLE_EQ(value(P_DECAY), r.decay());
        EXPECT_EQ(value(P_MIX), r.mix);
        EXPECT_EQ(p.gui->session->message, "");
    }
    EXPECT_NE(mine, vocal);
    EXPECT_EQ(fileOf("my vocal"), "") << "renamed away";
    EXPECT_EQ(fileOf("lead vocal"), "") << "deleted";
    EXPECT_EQ(hostErrors, 0);
}

// A saved preset is a file of the user's, read back by every reader of presets: its first
// line the name, then the state text with every value; the bar lists what it cannot read
// as skipped and goes on.
TEST_F(PresetBarHost, a_saved_preset_is_a_file_the_menu_lists_beside_skipped_ones) {
    open();
    press(BAR_SAVE);  // no preset of the user's shown: a name first
    name("wide room/2");
    const std::string text = fileOf("wide room/2");
    EXPECT_EQ(text.substr(0, text.find('\n')), "# wide room/2");
    EXPECT_NE(text.find(PRESET_LINE), std::string::npos);
    EXPECT_NE(text.find("\n2=30\n"), std::string::npos) << "the mix kept in the file: " << text;
    userpresets::Preset read;
    std::string why;
    ASSERT_TRUE(userpresets::readFile(folder + "/wide room_2.preset", read, why)) << why;

    press(BAR_NAME);
    bool listed = false, skipped = false;
    for (const MenuEntry& e : p.gui->menu) {
        listed |= e.enabled && e.label.find("wide room/2") != std::string::npos;
        skipped |= !e.enabled && e.label.find("skipped broken.preset") != std::string::npos;
    }
    EXPECT_TRUE(listed);
    EXPECT_TRUE(skipped);
    button(ButtonPress, 1, 1, Button1, time += 1000);
    EXPECT_EQ(p.gui->menuParam, -1);

    press(BAR_SAVE);  // shown now: saved over, no name asked
    EXPECT_LT(p.gui->editParam, 0);
    press(BAR_NAME);
    p.gui->presetAction(PA_SAVE_AS);
    name("   ");
    EXPECT_EQ(p.gui->session->message, "A PRESET NEEDS A NAME");
    EXPECT_EQ(hostErrors, 0);
}

// A and B: two settings, B first a copy of A; a switch brings back the other's values
// (the preset it showed too); A to B copies; a switch is a step of undo; Ctrl+Z works
// wherever the bar has the pointer; in every view.
TEST_F(PresetBarHost, a_and_b_hold_two_settings) {
    open();
    press(BAR_NEXT);
    const double a = value(P_DECAY);
    struct Row {
        const char* what;
        std::function<void()> act;
        int slot;
        bool decayIsA;
        std::string preset;
    };
    double b = 0;
    const Row rows[] = {
        {"B starts as A", [&] { press(BAR_B); }, 1, true, "Classic: Vocal Plate"},
        {"an edit in B", [&] { wheelDecay(); b = value(P_DECAY); }, 1, false, "Classic: Vocal Plate *"},
        {"back to A", [&] { press(BAR_A); }, 0, true, "Classic: Vocal Plate"},
        {"B again", [&] { press(BAR_B); }, 1, false, "Classic: Vocal Plate *"},
        {"undo the switch (Ctrl+Z over the bar)", [&] { key(XK_z, ControlMask); }, 0, true, "Classic: Vocal Plate"},
        {"redo it", [&] { key(XK_z, ControlMask | ShiftMask); }, 1, false, "Classic: Vocal Plate *"},
        {"A to B while in B: B is A's", [&] { press(BAR_COPY); }, 1, true, "Classic: Vocal Plate"},
        {"in the plate view",
         [&] {
             button(ButtonPress, (TAB_X[1][0] + TAB_X[1][1]) / 2, 30, Button1, time += 1000);
             press(BAR_A);
         },
         0, true, "Classic: Vocal Plate"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.act();
        EXPECT_EQ(p.gui->session->bar.slot, r.slot);
        EXPECT_EQ(value(P_DECAY), r.decayIsA ? a : b);
        EXPECT_EQ(shown(), r.preset);
    }
    EXPECT_NE(a, b);
    // A to B in A: B takes the setting now, and a switch to it changes nothing.
    button(ButtonPress, (TAB_X[0][0] + TAB_X[0][1]) / 2, 30, Button1, time += 1000);
    wheelDecay(Button5);
    const double now = value(P_DECAY);
    press(BAR_COPY);
    press(BAR_B);
    EXPECT_EQ(value(P_DECAY), now);
    EXPECT_EQ(hostErrors, 0);
}

// The editor closed and opened again (a CLAP host hides it): the history, the preset
// shown and the slots are the instance's and stay.
TEST_F(PresetBarHost, the_bar_outlives_the_editors_window) {
    open();
    press(BAR_NEXT);
    press(BAR_B);
    gui.destroy(plugin);
    open();
    EXPECT_EQ(shown(), "Classic: Vocal Plate");
    EXPECT_EQ(p.gui->session->bar.slot, 1);
    press(BAR_UNDO);
    EXPECT_EQ(p.gui->session->bar.slot, 0);
    press(BAR_UNDO);
    EXPECT_EQ(value(P_DECAY), PD[P_DECAY].def);
    EXPECT_EQ(shown(), "");
}
