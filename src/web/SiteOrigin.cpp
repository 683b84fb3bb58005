// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SiteOrigin.h"

#include "GText.h"
#include "system/DisplayText.h"

#include <glib.h>

#include <memory>

namespace trelvane {

namespace {

// Derives from a page's address the names shown to the user and the key that tells one site from
// another. The public functions that need a host get it through parsed() and hostOf(), and fall
// back on the address when there is none, or when it does not parse. Names go through DisplayText;
// keys do not.
struct UriDeleter {
    void operator()(GUri *uri) const { g_uri_unref(uri); }
};
using Uri = std::unique_ptr<GUri, UriDeleter>;

Uri parsed(const std::string &uri)
{
    return Uri(g_uri_parse(uri.c_str(), G_URI_FLAGS_ENCODED, nullptr));
}

std::string hostOf(GUri *uri)
{
    const char *host = uri ? g_uri_get_host(uri) : nullptr;
    if (!host)
        return {};
    // Host names ignore case: "Example.org" and "example.org" must give the same key.
    const GText lower(g_ascii_strdown(host, -1));
    return lower.get();
}

std::string withoutQuery(const std::string &uri)
{
    return uri.substr(0, uri.find_first_of("?#"));
}

} // namespace

std::string SiteOrigin::shortened(const std::string &text, long maxChars)
{
    // A negative limit becomes 0, as the cast alone would make it huge.
    return DisplayText::shown(text, DisplayText::Lines::Joined,
                              maxChars > 0 ? std::size_t(maxChars) : 0);
}

std::string SiteOrigin::name(const std::string &uri)
{
    const std::string host = hostOf(parsed(uri).get());
    return host.empty() ? shortened(uri) : DisplayText::shown(host);
}

std::string SiteOrigin::title(const std::string &uri)
{
    const Uri address = parsed(uri);
    const std::string host = hostOf(address.get());
    if (!host.empty())
        return DisplayText::shown(host);
    if (address && g_strcmp0(g_uri_get_scheme(address.get()), "file") == 0) {
        const GText path(g_filename_from_uri(withoutQuery(uri).c_str(), nullptr, nullptr));
        if (path) {
            const GText base(g_path_get_basename(path.get()));
            const GText shown(g_filename_display_name(base.get()));
            // The root directory has "/" as its base name, which tells the user nothing.
            if (shown && *shown.get() && g_strcmp0(shown.get(), "/") != 0)
                return shortened(shown.get());
        }
    }
    return shortened(uri);
}

std::string SiteOrigin::key(const std::string &uri)
{
    const Uri address = parsed(uri);
    const std::string host = hostOf(address.get());
    if (host.empty())
        return withoutQuery(uri);
    const std::string scheme = g_uri_get_scheme(address.get());
    int port = g_uri_get_port(address.get());
    if (port < 0)
        port = scheme == "https" ? 443 : scheme == "http" ? 80 : 0;
    return scheme + "://" + host + ":" + std::to_string(port);
}

} // namespace trelvane
