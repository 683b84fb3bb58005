// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "GioFileOpener.h"

#include "failure/Failure.h"
#include "failure/FailureModes.h"

#include <gio/gio.h>

namespace trelvane {

namespace {

// Turns local paths into file URIs and hands them to the desktop through GIO. A file goes straight
// to its default application. For a folder, an asynchronous ShowItems call on the session bus
// comes first, and the default folder handler is launched when there is no bus or the call ends in
// an error. Errors met before the public methods return are thrown as Failure, while those met in
// the late answer go through atHandlerEdge to the reporter.
std::string uriFor(const std::string &path)
{
    GError *error = nullptr;
    gchar *uri = g_filename_to_uri(path.c_str(), nullptr, &error);
    if (!uri) {
        const std::string message = error->message;
        g_error_free(error);
        throw Failure("Percorso non valido «" + path + "»: " + message + ".");
    }
    std::string result(uri);
    g_free(uri);
    return result;
}

std::string folderOf(const std::string &path)
{
    gchar *folder = g_path_get_dirname(path.c_str());
    std::string result(folder);
    g_free(folder);
    return result;
}

// Only a bus that is already running: without one GLib would start a bus of its own.
bool hasSessionBus()
{
    const char *address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    // A variable that is set but empty counts as unset, and the socket in the runtime directory
    // decides.
    if (address && *address)
        return true;
    const std::string socket = std::string(g_get_user_runtime_dir()) + "/bus";
    return g_file_test(socket.c_str(), G_FILE_TEST_EXISTS);
}

} // namespace

// Owned jointly by the opener and each pending call, so a callback that runs after the opener is
// gone can still read the pointer and find it null.
struct GioFileOpener::Shared {
    FailureReporter *reporter = nullptr;
};

GioFileOpener::GioFileOpener(FailureReporter &reporter)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->reporter = &reporter;
}

GioFileOpener::~GioFileOpener()
{
    // An answer still on its way finds no reporter.
    m_shared->reporter = nullptr;
}

void GioFileOpener::launchDefault(const std::string &uri, What what)
{
    // Without a program for it, GLib finds no handler, or none that says it can open it.
    GFile *file = g_file_new_for_uri(uri.c_str());
    // Asked only so that a missing handler gets its own plain message; the launch below looks the
    // handler up again.
    GAppInfo *handler = g_file_query_default_handler(file, nullptr, nullptr);
    g_object_unref(file);
    if (!handler) {
        throw Failure(what == What::Folder ? "Nessun programma può aprire questa cartella."
                                           : "Nessun programma può aprire questo file.");
    }
    g_object_unref(handler);
    GError *error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
        const std::string message = error ? error->message : "";
        g_clear_error(&error);
        throw Failure("Impossibile aprire «" + uri + "»: " + message + ".");
    }
}

void GioFileOpener::openFile(const std::string &path)
{
    launchDefault(uriFor(path), What::File);
}

void GioFileOpener::showInFolder(const std::string &path)
{
    const std::string folderUri = uriFor(folderOf(path));
    GDBusConnection *bus = nullptr;
    if (hasSessionBus())
        bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) {
        launchDefault(folderUri, What::Folder);
        return;
    }
    const std::string fileUri = uriFor(path);
    // The list must end in null. g_variant_new copies the strings, so these locals may go before
    // the answer comes.
    const char *items[] = {fileUri.c_str(), nullptr};
    struct Call {
        std::shared_ptr<Shared> shared;
        std::string folderUri;
    };
    // Returns at once. No answer within 5000 ms counts as an error too, and so leads to the
    // fallback in the callback.
    g_dbus_connection_call(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
        "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", items, ""), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
        [](GObject *source, GAsyncResult *result, gpointer data) {
            // Takes back the Call allocated below, so each way out of the callback frees it.
            std::unique_ptr<Call> call(static_cast<Call *>(data));
            GError *error = nullptr;
            GVariant *reply =
                g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (reply) {
                g_variant_unref(reply);
                return;
            }
            g_clear_error(&error);
            // With the opener destroyed, the fallback is dropped as well: no folder is opened.
            if (!call->shared->reporter)
                return;
            atHandlerEdge(*call->shared->reporter,
                          [&] { launchDefault(call->folderUri, What::Folder); });
        },
        new Call{m_shared, folderUri});
    g_object_unref(bus);
}

} // namespace trelvane
