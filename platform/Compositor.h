#pragma once

namespace platform {

// Whether what lies behind a window shows through its transparent parts, so that a window
// can fade: on Wayland always; on X11 only while a compositing manager runs, which owns the
// selection _NET_WM_CM_S<screen> while it runs. Anywhere else it cannot be told, and the
// answer is no: there the transparent parts are black.
bool windowsShowThrough();

} // namespace platform
