// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glib.h>

#include <memory>

namespace trelvane {

struct GFreeDeleter {
    void operator()(void *p) const { g_free(p); }
};

// Text that GLib allocated and the caller owns.
using GText = std::unique_ptr<char, GFreeDeleter>;

} // namespace trelvane
