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
};
inline constexpr SizingPolicy FIXED_SIZE{false, false};
inline constexpr SizingPolicy FOLLOWS_HOST{true, true};

}  // namespace tarnelgui
