// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace trelvane {

// Finds out whether OpenGL renders on a graphics processor or in software (Mesa's llvmpipe,
// softpipe, swrast), where the engine's accelerated compositing costs a CPU core for nothing.
class GlRenderer {
public:
    // True when GL renders in software here: forced by LIBGL_ALWAYS_SOFTWARE, no GPU device
    // node, or a software renderer named by EGL.
    static bool rendersInSoftware();
    // The GL renderer string through EGL without a window; empty when EGL gives none.
    static std::string probeRendererName();
    static bool isSoftwareRendererName(const std::string &renderer);
};

} // namespace trelvane
