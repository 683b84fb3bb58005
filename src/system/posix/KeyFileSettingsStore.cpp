// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/posix/KeyFileSettingsStore.h"

#include "failure/Failure.h"
#include "system/CodePage.h"
#include "system/DisplayText.h"
#include "system/RegularFile.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace trelvane {

namespace {

// Keeps settings in one GLib key file per application and works without a cache: each read or save
// loads the whole file again. Both operations check the names first, since the path and the GLib
// calls rely on them, then build the path and load through RegularFile. A read looks up one key; a
// save changes one key in the loaded copy and writes the whole copy back. Errors leave as Failure
// with Italian text, and the two deleters free GLib's objects even when an exception passes.
struct KeyFileFree {
    void operator()(GKeyFile *file) const { g_key_file_free(file); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileFree>;

struct ErrorFree {
    void operator()(GError *error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

// The cast matters where char is signed: the bytes of "è" (0xC3 0xA8) would be negative, thus
// below 0x20, and be refused. A NUL counts as a control too, so names that pass reach GLib whole
// through c_str().
bool hasControl(const std::string &text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

// GLib refuses such names with a critical warning and does nothing: say why instead.
void checkNames(const std::string &appName, const std::string &section, const std::string &key)
{
    // The name may be the very bytes that failed the UTF-8 check, hence the conversion before it
    // enters the message.
    const auto refuse = [](const std::string &what, const std::string &name) {
        throw Failure("Nome non valido per " + what + " nelle impostazioni: «" +
                      CodePage::toText(name) + "».");
    };
    // The name becomes both a folder and a file name, so a separator or a dot name would lead out
    // of the application's own folder.
    if (appName.empty() || appName == "." || appName == ".." ||
        appName.find('/') != std::string::npos || hasControl(appName) || !CodePage::isUtf8(appName))
        refuse("l'applicazione", appName);
    if (section.empty() || section.find_first_of("[]") != std::string::npos ||
        hasControl(section) || !CodePage::isUtf8(section))
        refuse("la sezione", section);
    // A key ends at "=" in its line, brackets mark a translation, and spaces around it are lost on
    // reading. The empty test must stay first: front() and back() need a character.
    if (key.empty() || key.find_first_of("=[]") != std::string::npos || hasControl(key) ||
        key.front() == ' ' || key.back() == ' ' || !CodePage::isUtf8(key))
        refuse("la chiave", key);
}

// GLib's words quote the line that it could not read, whatever its length and its bytes.
std::string describe(const GError *error)
{
    constexpr std::size_t MaxChars = 300;
    return error && error->message ? DisplayText::shownCutInTheMiddle(error->message, MaxChars)
                                   : "errore sconosciuto";
}

// The file's groups and keys; an empty key file when there is no file. Throws for a file that is
// there but cannot be read or parsed, and at once for one that is no ordinary file (a FIFO would
// hold the program in the open for good).
KeyFile load(const std::string &path)
{
    constexpr std::size_t LargestFile = 64 * 1024 * 1024;
    KeyFile file(g_key_file_new());
    RegularFile input(path);
    // Must come before the open() test, as a missing file is not open either. Reads then fall to
    // the default and a first save starts from nothing.
    if (input.missing())
        return file;
    const auto cannotRead = [&](const std::string &why) {
        return Failure("Impossibile leggere le impostazioni in «" + path + "»: " + why + ".");
    };
    if (!input.open())
        throw cannotRead(input.problem());
    std::string bytes;
    try {
        bytes = input.readAll(LargestFile);
    } catch (const Failure &failure) {
        throw cannotRead(failure.what());
    }
    GError *raw = nullptr;
    // Without these flags GLib drops comments and other languages' translations on loading, and
    // the next save would erase them from the file.
    if (!g_key_file_load_from_data(
            file.get(), bytes.data(), bytes.size(),
            GKeyFileFlags(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS), &raw)) {
        const Error error(raw);
        throw cannotRead(describe(raw));
    }
    return file;
}

} // namespace

KeyFileSettingsStore::KeyFileSettingsStore(std::string configDir)
    : m_configDir(std::move(configDir))
{
}

std::string KeyFileSettingsStore::fileFor(const std::string &appName) const
{
    // For "Demo" under "/home/u/.config" this gives "/home/u/.config/Demo/Demo.conf". The name is
    // not checked here.
    const std::string config = m_configDir.empty() ? g_get_user_config_dir() : m_configDir;
    return config + "/" + appName + "/" + appName + ".conf";
}

std::string KeyFileSettingsStore::location(const std::string &appName) const
{
    return fileFor(appName);
}

std::string KeyFileSettingsStore::GetSetting(const std::string &appName, const std::string &section,
                                             const std::string &key,
                                             const std::string &defaultValue)
{
    checkNames(appName, section, key);
    const std::string path = fileFor(appName);
    const KeyFile file = load(path);
    GError *raw = nullptr;
    char *value = g_key_file_get_string(file.get(), section.c_str(), key.c_str(), &raw);
    if (!value) {
        const Error error(raw);
        // Only an absent group or key means the default; a value that GLib cannot decode throws. A
        // key written with nothing after "=" gives the empty text, not the default.
        if (error && error->domain == G_KEY_FILE_ERROR &&
            (error->code == G_KEY_FILE_ERROR_GROUP_NOT_FOUND ||
             error->code == G_KEY_FILE_ERROR_KEY_NOT_FOUND))
            return defaultValue;
        throw Failure("Impossibile leggere l'impostazione «" + key + "» in «" + path +
                      "»: " + describe(raw) + ".");
    }
    std::string text = value;
    g_free(value);
    return text;
}

void KeyFileSettingsStore::SaveSetting(const std::string &appName, const std::string &section,
                                       const std::string &key, const std::string &value)
{
    checkNames(appName, section, key);
    // GLib takes the value as a C string, so a NUL would cut it short. Line breaks may pass, as
    // GLib escapes them.
    if (value.find('\0') != std::string::npos || !CodePage::isUtf8(value))
        throw Failure("Valore non valido per l'impostazione «" + key + "».");
    const std::string path = fileFor(appName);
    const std::string dir = path.substr(0, path.rfind('/'));
    // The key file's save does not make the folder.
    if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) {
        // Saved at once, since building the message may change errno.
        const int error = errno;
        throw Failure("Impossibile creare la cartella delle impostazioni «" + dir +
                      "»: " + std::strerror(error) + ".");
    }
    // Loading first carries the other settings into the rewritten file, and a load that throws
    // ends the save before anything is written.
    const KeyFile file = load(path);
    g_key_file_set_string(file.get(), section.c_str(), key.c_str(), value.c_str());
    gsize length = 0;
    char *data = g_key_file_to_data(file.get(), &length, nullptr);
    GError *raw = nullptr;
    // The consistent mode writes a temporary file and renames it into place, so a failed save
    // leaves the old settings whole.
    const bool saved = g_file_set_contents_full(path.c_str(), data, gssize(length),
                                                G_FILE_SET_CONTENTS_CONSISTENT, 0600, &raw);
    g_free(data);
    if (!saved) {
        const Error error(raw);
        throw Failure("Impossibile salvare le impostazioni in «" + path + "»: " + describe(raw) +
                      ".");
    }
}

} // namespace trelvane
