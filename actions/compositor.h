#pragma once
// Whether a compositing manager blends windows with what lies below them: always under Wayland; on an
// X server when the compositing selection of the display's screen (_NET_WM_CM_S<n>) has an owner, as
// the window-manager specification has a compositor announce itself; never elsewhere.

namespace tavlero {

bool CompositorRuns();

} // namespace tavlero
