#pragma once

// Studio's preset bar: previous and next, the preset's name (a click opens the preset
// menu), save, the A/B slots and undo/redo. It sits in the graph band's top line on the
// reverb panel and beside the tabs in the plate and tone views; its buttons' places are
// given from the bar's left end, in panel units.
#include "layout.h"

namespace tarnelgui {

enum BarButton { BAR_PREV, BAR_NEXT, BAR_NAME, BAR_SAVE, BAR_A, BAR_B, BAR_COPY, BAR_UNDO, BAR_REDO, BAR_BUTTONS };

inline constexpr double BAR_X[BAR_BUTTONS][2] = {{0, 40},    {44, 84},   {92, 520},  {528, 618}, {640, 684},
                                                 {688, 732}, {736, 806}, {828, 918}, {922, 1012}};
inline constexpr double BAR_W = 1012, BAR_H = 36;
inline constexpr const char* BAR_LABELS[BAR_BUTTONS] = {"\u25c0", "\u25b6", "", "SAVE", "A", "B", "A\u2192B", "UNDO", "REDO"};

// The bar's top left corner: in the graph band's top line (where Tarnel 9 writes its
// version), or left of the tabs.
inline constexpr double BAR_PANEL_X = 27, BAR_PANEL_Y = PANEL_H + 5;
inline constexpr double BAR_VIEW_X = 505, BAR_VIEW_Y = 10;

// The preset menu: columns of rows, as many rows to a column as the frame holds.
inline constexpr double PRESET_MENU_W = 600, PRESET_MENU_ROW = 32;

// The menu's and the name field's owners, beside the parameters that own a control's.
inline constexpr int PRESET_MENU = 1 << 20;
inline constexpr int SAVE_AS_FIELD = PRESET_MENU + 1, RENAME_FIELD = PRESET_MENU + 2;

// The preset menu's actions: its own entries, then a factory preset (+ index in the
// factory table) or a user preset (+ index in the listing).
enum PresetAction { PA_SAVE_AS = 1, PA_RENAME, PA_DELETE, PA_MIX_OUTPUT, PA_FACTORY = 100, PA_USER = 1000 };

}  // namespace tarnelgui
