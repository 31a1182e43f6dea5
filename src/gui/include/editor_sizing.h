#pragma once

// How an editor's window takes its size: each format's adapter hands its editor one.
namespace tarnelgui {

struct SizingPolicy {
    // The window takes the size of the host's window and follows it when a toolkit
    // resizes that window; the panel is fitted and centred in any aspect. Otherwise the
    // window keeps exactly the size its host sets, and the panel is drawn for its width
    // from the top left.
    bool followsHost;
    // The opening size comes from the host's scale factor or the screen's (Xft.dpi);
    // otherwise the editor opens 1400 pixels wide.
    bool scalesToScreen;
    // The host's window the editor opens in has the size the host chose (a CLAP host sizes
    // it from the editor's own answer), unless it is a placeholder of a few pixels.
    // Otherwise (an LV2 host opens its window before it knows the editor's size) only a
    // window sized for the editor is taken (sizedForEditor); the editor opens at its own
    // size in any other and tells the host.
    bool parentSizeChosen;
};
inline constexpr SizingPolicy FIXED_SIZE{false, false, false};
inline constexpr SizingPolicy FOLLOWS_HOST{true, true, true};
inline constexpr SizingPolicy FOLLOWS_LV2_HOST{true, true, false};

}  // namespace tarnelgui
