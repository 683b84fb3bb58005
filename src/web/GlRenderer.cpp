// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "GlRenderer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <dlfcn.h>
#include <glib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace trelvane {

namespace {

// Tells whether GL would render in software, trying the cheapest evidence first: an environment
// variable, then the absence of a GPU device node, then the renderer name from a short EGL probe,
// compared with known software renderers. The probe loads the library, creates a context, reads
// the name and undoes it all before returning. When it fails it returns an empty name, which
// counts as hardware. Nothing is cached, so each call of rendersInSoftware() repeats the checks.
bool hasGpuDeviceNode()
{
    std::error_code error;
    // With the error code a missing or unreadable directory throws nothing here: the loop has no
    // entries and the answer is false.
    for (const auto &entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        // rfind from position 0 is a prefix test: "renderD128" and "card0" match, "by-path" does
        // not.
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0)
            return true;
    }
    return false;
}

// EGL is loaded only for the probe: the program does not link GL, and the probe runs only
// where a GPU device node exists.
class EglLibrary {
public:
    EglLibrary()
        : m_handle(dlopen("libEGL.so.1", RTLD_LAZY | RTLD_LOCAL))
    {
    }
    ~EglLibrary()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    EglLibrary(const EglLibrary &) = delete;
    EglLibrary &operator=(const EglLibrary &) = delete;

    // Null when the library or the symbol is missing. The cast is unchecked, so Function must be
    // the symbol's real type, and the pointer is valid only while this object lives.
    template <typename Function> Function get(const char *name) const
    {
        return m_handle ? reinterpret_cast<Function>(dlsym(m_handle, name)) : nullptr;
    }

private:
    void *m_handle;
};

constexpr unsigned GlRendererEnum = 0x1F01; // GL_RENDERER

} // namespace

bool GlRenderer::isSoftwareRendererName(const std::string &renderer)
{
    std::string lower = renderer;
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Must be in lower case, since they are searched for in the lowered name. A match anywhere
    // counts, as renderer names often carry version details.
    constexpr std::array<std::string_view, 4> software = {"llvmpipe", "softpipe", "swrast",
                                                          "software rasterizer"};
    return std::any_of(software.begin(), software.end(), [&](std::string_view name) {
        return lower.find(name) != std::string::npos;
    });
}

std::string GlRenderer::probeRendererName()
{
    // Declared first and so destroyed last, after the final call through the pointers below.
    const EglLibrary egl;
    const auto getProcAddress = egl.get<PFNEGLGETPROCADDRESSPROC>("eglGetProcAddress");
    const auto initialize = egl.get<PFNEGLINITIALIZEPROC>("eglInitialize");
    const auto terminate = egl.get<PFNEGLTERMINATEPROC>("eglTerminate");
    const auto bindApi = egl.get<PFNEGLBINDAPIPROC>("eglBindAPI");
    const auto chooseConfig = egl.get<PFNEGLCHOOSECONFIGPROC>("eglChooseConfig");
    const auto createContext = egl.get<PFNEGLCREATECONTEXTPROC>("eglCreateContext");
    const auto destroyContext = egl.get<PFNEGLDESTROYCONTEXTPROC>("eglDestroyContext");
    const auto makeCurrent = egl.get<PFNEGLMAKECURRENTPROC>("eglMakeCurrent");
    if (!getProcAddress || !initialize || !terminate || !bindApi || !chooseConfig ||
        !createContext || !destroyContext || !makeCurrent)
        return {};
    const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        getProcAddress("eglGetPlatformDisplayEXT"));
    using GetString = const unsigned char *(*)(unsigned);
    const auto glGetString = reinterpret_cast<GetString>(getProcAddress("glGetString"));
    if (!getPlatformDisplay || !glGetString)
        return {};

    // The surfaceless platform needs no window system, so the probe touches no display.
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    // Once initialize has succeeded, every path must reach terminate at the end, so there are no
    // early returns from here on.
    if (display == EGL_NO_DISPLAY || !initialize(display, nullptr, nullptr))
        return {};
    std::string renderer;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT, EGL_NONE};
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // chooseConfig can succeed and still find nothing, hence the separate test of the count.
    if (bindApi(EGL_OPENGL_ES_API) &&
        chooseConfig(display, configAttributes, &config, 1, &configs) && configs > 0) {
        EGLContext context = createContext(display, config, EGL_NO_CONTEXT, contextAttributes);
        if (context != EGL_NO_CONTEXT) {
            if (makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
                // Copied at once, because the string belongs to GL and may not outlive the
                // context.
                if (const unsigned char *name = glGetString(GlRendererEnum))
                    renderer = reinterpret_cast<const char *>(name);
                // Released first, since EGL puts off destroying a context that is still current.
                makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            }
            destroyContext(display, context);
        }
    }
    terminate(display);
    return renderer;
}

bool GlRenderer::rendersInSoftware()
{
    const char *forced = g_getenv("LIBGL_ALWAYS_SOFTWARE");
    // Unset, empty, "0" and "false" in any case do not force software; any other value does, "1"
    // and "no" alike.
    if (forced && *forced && g_strcmp0(forced, "0") != 0 &&
        g_ascii_strcasecmp(forced, "false") != 0)
        return true;
    if (!hasGpuDeviceNode())
        return true;
    return isSoftwareRendererName(probeRendererName());
}

} // namespace trelvane
