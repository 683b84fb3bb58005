// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/GlRenderer.h"
#include "web/WebEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using trelvane::GlRenderer;
using trelvane::WebEngine;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    // A null value means that the variable is to be absent, not empty.
    ScopedEnvironment(const char *name, const char *value)
        : m_name(name)
    {
        // Copied before the variable is changed, because the pointer from getenv need not stay
        // valid afterwards.
        if (const char *old = std::getenv(name))
            m_old = old;
        // Tells a variable that was set but empty from one that was not set; m_old is empty in
        // both cases.
        m_had = std::getenv(name) != nullptr;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

} // namespace

TEST(GlRenderer, TellsSoftwareRenderersByName)
{
    // The names differ in case, so LLVMPIPE must match as llvmpipe does. The Radeon name mentions
    // LLVM 15.0.6 yet is hardware, so LLVM alone decides nothing. An empty name does not count as
    // software.
    const struct {
        const char *renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"LLVMPIPE", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1080/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GlRenderer::isSoftwareRendererName(c.renderer), c.software) << c.renderer;
}

TEST(GlRenderer, SoftwareWhenForcedOrWithoutGpuNode)
{
    {
        // The inner scope restores the variable before the next object records it and takes it
        // away.
        const ScopedEnvironment forced("LIBGL_ALWAYS_SOFTWARE", "1");
        EXPECT_TRUE(GlRenderer::rendersInSoftware());
    }
    const ScopedEnvironment notForced("LIBGL_ALWAYS_SOFTWARE", nullptr);
    std::error_code error;
    if (!std::filesystem::exists("/dev/dri", error)) {
        EXPECT_TRUE(GlRenderer::rendersInSoftware());
    }
    // Mesa on a machine without a GPU names its software renderer.
    const std::string probed = GlRenderer::probeRendererName();
    // An empty name leaves nothing to judge, and with a GPU device the name may be of either kind.
    if (!probed.empty() && !std::filesystem::exists("/dev/dri", error)) {
        EXPECT_TRUE(GlRenderer::isSoftwareRendererName(probed)) << probed;
    }
}

TEST(WebEngine, CompositingChoiceCanBeForced)
{
    {
        const ScopedEnvironment on("TRELVANE_COMPOSITING", "on");
        EXPECT_TRUE(WebEngine::wantsCompositing());
    }
    {
        const ScopedEnvironment off("TRELVANE_COMPOSITING", "off");
        EXPECT_FALSE(WebEngine::wantsCompositing());
    }
    // With no choice forced, the software renderer decides. Both objects live to the end of the
    // test and restore their variables in reverse order.
    const ScopedEnvironment unset("TRELVANE_COMPOSITING", nullptr);
    const ScopedEnvironment software("LIBGL_ALWAYS_SOFTWARE", "1");
    EXPECT_FALSE(WebEngine::wantsCompositing());
}

TEST(WebEngine, SandboxNeedsBubblewrap)
{
    // Without a session bus the answer must still depend on bwrap alone.
    const ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    std::error_code error;
    EXPECT_EQ(WebEngine::canSandbox(), std::filesystem::exists("/usr/bin/bwrap", error));
}
