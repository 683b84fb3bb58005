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
