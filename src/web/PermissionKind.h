// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace trelvane {

// What a permission request asks for, in the words put to the user, and the kind an answer is
// kept for.
class PermissionKind {
public:
    enum class Type {
        Geolocation,
        Notification,
        Camera,
        Microphone,
        CameraAndMicrophone,
        Screen,
        DeviceInfo,
        PointerLock,
        WebsiteData,
        MediaKeySystem,
        Clipboard,
        MediaPlugins,
        Other,
    };

    // detail: the key system (MediaKeySystem), the plug-ins' description (MediaPlugins), the
    // domain that asks (WebsiteData); where: the domain visited (WebsiteData).
    explicit PermissionKind(Type type, std::string detail = {}, std::string where = {});
    static PermissionKind of(WebKitPermissionRequest *request);

    Type type() const { return m_type; }
    // Different for requests whose answers must not stand for each other.
    std::string key() const;
    // The question for a page of that site ("127.0.0.1 vuole conoscere la posizione").
    std::string question(const std::string &site) const;

private:
    Type m_type;
    std::string m_detail;
    std::string m_where;
};

} // namespace trelvane
