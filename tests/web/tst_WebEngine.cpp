#include "BrowserFixture.h"

#include <glib.h>

#include <filesystem>

using namespace trelvane::test;
using namespace std::chrono_literals;

namespace {

class WebEngineTest : public BrowserFixture {};

std::filesystem::path under(const char *base, const char *name)
{
    return std::filesystem::path(base) / name;
}

} // namespace

TEST_F(WebEngineTest, WebProcessRunsInTheSandbox)
{
    ASSERT_TRUE(engine().sandboxed());
    EXPECT_TRUE(webkit_web_context_get_sandbox_enabled(engine().context()));
    server.addPage("/a.html", "<html><head><title>A</title></head></html>");
    browser().Navigate(server.typed("/a.html"));
    ASSERT_TRUE(shows("A"));

    bool bwrap = false;
    bool webProcessInside = false;
    for (const pid_t pid : descendants()) {
        const std::string program = executableOf(pid);
        bwrap = bwrap || program == "/usr/bin/bwrap";
        if (program.find("WebKitWebProcess") == std::string::npos)
            continue;
        for (pid_t up = parentOf(pid); up > 1 && up != getpid(); up = parentOf(up))
            webProcessInside = webProcessInside || executableOf(up) == "/usr/bin/bwrap";
    }
    EXPECT_TRUE(bwrap);
    EXPECT_TRUE(webProcessInside);
}

TEST_F(WebEngineTest, WebsiteDataLandsUnderTheApplicationsDirectories)
{
    const auto data = under(g_get_user_data_dir(), "trelvane");
    const auto cache = under(g_get_user_cache_dir(), "trelvane");
    EXPECT_EQ(engine().dataDirectory(), data.string());
    EXPECT_EQ(engine().cacheDirectory(), cache.string());
    // The scratch home of the test, never the user's.
    EXPECT_EQ(data.string().rfind(g_get_home_dir(), 0), 0u);

    TestHttpServer::Page page;
    page.body = "<html><head><title>Dati</title></head><body><script>"
                "localStorage.setItem('k', 'v');</script></body></html>";
    page.headers = {{"Set-Cookie", "gusto=cioccolato; Max-Age=3600; Path=/"}};
    server.addPage("/data.html", page);
    browser().Navigate(server.typed("/data.html"));
    ASSERT_TRUE(shows("Dati"));

    std::error_code error;
    EXPECT_TRUE(waitUntil(
        [&] { return std::filesystem::file_size(data / "cookies.sqlite", error) > 0 && !error; }));
    EXPECT_TRUE(waitUntil(
        [&] {
            return std::filesystem::exists(data / "localstorage", error) ||
                   std::filesystem::exists(data / "storage", error);
        },
        10s));
    EXPECT_TRUE(std::filesystem::is_directory(cache));
    // Nothing under the engine's default, the program's name.
    EXPECT_FALSE(std::filesystem::exists(under(g_get_user_data_dir(), g_get_prgname())));
}

TEST_F(WebEngineTest, NoAcceleratedCompositingWhereGlRendersInSoftware)
{
    if (g_getenv("TRELVANE_COMPOSITING"))
        GTEST_SKIP() << "TRELVANE_COMPOSITING decides here";
    std::error_code error;
    if (std::filesystem::exists("/dev/dri", error))
        GTEST_SKIP() << "a GPU device is there";
    EXPECT_FALSE(engine().compositing());
    EXPECT_EQ(
        webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(view())),
        WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

TEST(WebEngineCompositing, ForcedOnKeepsTheEnginesDefault)
{
    g_setenv("TRELVANE_COMPOSITING", "on", TRUE);
    trelvane::WebEngine on("trelvane");
    EXPECT_TRUE(on.compositing());
    EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(on.settings()),
              WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
    g_setenv("TRELVANE_COMPOSITING", "off", TRUE);
    trelvane::WebEngine off("trelvane");
    EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(off.settings()),
              WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    g_unsetenv("TRELVANE_COMPOSITING");
}
