// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PermissionKind.h"

#include "SiteOrigin.h"

namespace trelvane {

namespace {

// Sorts a WebKit permission request into a Type plus up to two strings taken from it, and derives
// from these both the key an answer is remembered under and the Italian question put to the user.
// of() does the sorting, key() and question() only read its result. PermissionRequests puts the
// page's site in front of the key, looks for an earlier answer, and shows the question only when
// there is none. The strings are copied out of the request, with a null one becoming empty, so the
// value does not depend on the request's lifetime.
std::string text(const char *value)
{
    return value ? value : "";
}

} // namespace

PermissionKind::PermissionKind(Type type, std::string detail, std::string where)
    : m_type(type)
    , m_detail(std::move(detail))
    , m_where(std::move(where))
{
}

PermissionKind PermissionKind::of(WebKitPermissionRequest *request)
{
    if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request))
        return PermissionKind(Type::Geolocation);
    if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request))
        return PermissionKind(Type::Notification);
    // One WebKit class covers screen, camera and microphone, so its flags decide. The display
    // comes first, and both devices together come before either alone: with audio and video set,
    // testing video first would give Camera, and the question would not mention the microphone.
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
        auto *media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
        if (webkit_user_media_permission_is_for_display_device(media))
            return PermissionKind(Type::Screen);
        const bool audio = webkit_user_media_permission_is_for_audio_device(media);
        const bool video = webkit_user_media_permission_is_for_video_device(media);
        if (audio && video)
            return PermissionKind(Type::CameraAndMicrophone);
        if (video)
            return PermissionKind(Type::Camera);
        if (audio)
            return PermissionKind(Type::Microphone);
        // The detail gives this case a key of its own among the Other requests.
        return PermissionKind(Type::Other, "user-media");
    }
    if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request))
        return PermissionKind(Type::DeviceInfo);
    if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request))
        return PermissionKind(Type::PointerLock);
    if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request)) {
        auto *data = WEBKIT_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request);
        return PermissionKind(
            Type::WebsiteData,
            text(webkit_website_data_access_permission_request_get_requesting_domain(data)),
            text(webkit_website_data_access_permission_request_get_current_domain(data)));
    }
    if (WEBKIT_IS_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request))
        return PermissionKind(Type::MediaKeySystem,
                              text(webkit_media_key_system_permission_get_name(
                                  WEBKIT_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request))));
    if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request))
        return PermissionKind(Type::Clipboard);
    if (WEBKIT_IS_INSTALL_MISSING_MEDIA_PLUGINS_PERMISSION_REQUEST(request))
        return PermissionKind(
            Type::MediaPlugins,
            text(webkit_install_missing_media_plugins_permission_request_get_description(
                WEBKIT_INSTALL_MISSING_MEDIA_PLUGINS_PERMISSION_REQUEST(request))));
    // The GObject class name goes into the key, so an answer to one unlisted class of request is
    // not reused for another, although question() words them alike.
    return PermissionKind(Type::Other, G_OBJECT_TYPE_NAME(request));
}

// WebsiteData is number 8, so a.example asking while b.example is visited gives
// "8|a.example|b.example"; Camera, with no details, gives "2||".
std::string PermissionKind::key() const
{
    // The details come from the page: they are kept apart from the type by a character that
    // the type's number never holds.
    return std::to_string(static_cast<int>(m_type)) + "|" + m_detail + "|" + m_where;
}

std::string PermissionKind::question(const std::string &site) const
{
    switch (m_type) {
    case Type::Geolocation:
        return site + " vuole conoscere la posizione";
    case Type::Notification:
        return site + " vuole mostrare notifiche";
    case Type::Camera:
        return site + " vuole usare la fotocamera";
    case Type::Microphone:
        return site + " vuole usare il microfono";
    case Type::CameraAndMicrophone:
        return site + " vuole usare la fotocamera e il microfono";
    case Type::Screen:
        return site + " vuole condividere lo schermo";
    case Type::DeviceInfo:
        return site + " vuole sapere quali fotocamere e microfoni sono collegati";
    case Type::PointerLock:
        return site + " vuole bloccare e nascondere il puntatore del mouse";
    case Type::WebsiteData:
        // A domain the request left empty is replaced by the page's site, so the sentence always
        // has both its parts.
        return SiteOrigin::shortened(m_detail.empty() ? site : m_detail) +
               " vuole usare i propri cookie e dati durante la visita di " +
               SiteOrigin::shortened(m_where.empty() ? site : m_where);
    case Type::MediaKeySystem:
        // The brackets appear only when there is a name to put in them.
        return site + " vuole riprodurre contenuti protetti" +
               (m_detail.empty() ? std::string() : " (" + SiteOrigin::shortened(m_detail) + ")");
    case Type::Clipboard:
        return site + " vuole leggere gli appunti";
    case Type::MediaPlugins:
        return site + " vuole installare componenti per riprodurre contenuti multimediali" +
               (m_detail.empty() ? std::string() : " (" + SiteOrigin::shortened(m_detail) + ")");
    // The detail is left out of the words here and counts only in the key.
    case Type::Other:
        break;
    }
    return site + " chiede un'autorizzazione";
}

} // namespace trelvane
