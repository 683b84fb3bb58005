// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "DownloadName.h"

#include "failure/Failure.h"

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace trelvane {

namespace {

// Turns a suggested name into a safe one and claims a free path for it on disk. safe() decodes the
// text one character at a time, replaces what is hidden, trims, and shortens around the extension;
// numbered() then supplies the candidates that reserve() tries in turn. A claim is an empty file
// created exclusively and remembered by its FileId, and removeIfOneOf() compares that identity
// with what is at the path before it deletes. extensionAt() decides for both shortening and
// numbering where the extension begins.
constexpr char32_t Replacement = 0xFFFD;

void append(std::string &out, char32_t c)
{
    // Six bytes is the most g_unichar_to_utf8 writes. It adds no terminator, so the length it
    // returns is what bounds the append.
    char bytes[6];
    out.append(bytes, g_unichar_to_utf8(c, bytes));
}

// The code point at text[at], moving at past it; an invalid sequence (truncated, overlong,
// a surrogate, beyond U+10FFFF) gives U+FFFD for its first byte alone.
char32_t decode(const std::string &text, std::size_t &at)
{
    // Unsigned, because a plain char may be negative for bytes from 0x80 up, which would break
    // both the test and the table index below.
    const auto lead = static_cast<unsigned char>(text[at]);
    // ASCII, and with it a zero byte, which GLib would take for the end of the text.
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    const gunichar c = g_utf8_get_char_validated(text.data() + at, gssize(text.size() - at));
    if (c == gunichar(-1) || c == gunichar(-2)) {
        // One byte only, so that decoding resumes at the very next one: the truncated pair E2 82
        // gives two replacement characters.
        ++at;
        return Replacement;
    }
    at += g_utf8_skip[lead];
    return c;
}

// Control characters, and the marks and overrides that make "gpj.exe" read as "exe.jpg".
bool isHidden(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isTrimmed(char c)
{
    return c == '.' || c == ' ';
}

// Works inwards from both ends: ".. a b. " gives "a b". Text of dots and blanks alone gives an
// empty string, as the second loop stops at begin.
std::string trimmed(const std::string &text)
{
    std::size_t begin = 0;
    while (begin < text.size() && isTrimmed(text[begin]))
        ++begin;
    std::size_t end = text.size();
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// At most that many bytes, not cutting a character in two.
std::string cut(const std::string &text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    // The text is longer than this, so text[end] exists. Stepping back over continuation bytes
    // lands on a character's first byte: "caffè" cut to 5 bytes gives "caff", as the "è" takes
    // bytes 4 and 5.
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::string inDirectory(const std::string &directory, const std::string &name)
{
    gchar *path = g_build_filename(directory.c_str(), name.c_str(), nullptr);
    std::string result(path);
    g_free(path);
    return result;
}

// lstat makes a dangling link count as existing. So does any error but ENOENT, since the name is
// then not known to be free.
bool exists(const std::string &path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// Accepts regular files only and leaves id untouched when it returns false. The birth time is
// filled in only if the file system reports one, so callers pass a fresh FileId.
bool identityOf(int directory, const char *path, int flags, DownloadName::FileId &id)
{
    struct statx info;
    if (statx(directory, path, flags | AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME,
              &info) != 0 ||
        !S_ISREG(info.stx_mode))
        return false;
    // Major number in the upper 32 bits, minor in the lower: 8 and 1 give 34359738369.
    id.device = (std::uint64_t(info.stx_dev_major) << 32) | info.stx_dev_minor;
    id.inode = info.stx_ino;
    if (info.stx_mask & STATX_BTIME) {
        id.bornSeconds = info.stx_btime.tv_sec;
        id.bornNanoseconds = info.stx_btime.tv_nsec;
    }
    return true;
}

// Makes an empty file that did not exist; -1 with errno when it could not.
int createExclusive(const std::string &path, DownloadName::FileId &id)
{
    // O_EXCL makes the check and the creation one step, failing with EEXIST even on a link. The
    // mode is narrowed by the user's umask.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return -1;
    // Asked of the open descriptor, not the path, so it describes the file just made even if the
    // path has changed hands.
    identityOf(fd, "", AT_EMPTY_PATH, id);
    close(fd);
    return 0;
}

// The error is passed in because building the message could overwrite errno.
[[noreturn]] void cannotCreate(const std::string &path, int error)
{
    throw Failure("Impossibile creare il file «" + path + "»: " + g_strerror(error) + ".");
}

// reserve() tries the numbers 0 to 99999 before it gives up.
constexpr unsigned MaxNumber = 100000;
// In bytes, with the dot. A longer "extension" is cut like the rest of the name.
constexpr std::size_t MaxExtension = 32;

// What a compressed tar archive ends in after ".tar", and the compressors' own short forms
// are single extensions already (".tgz").
bool isCompression(const std::string &suffix)
{
    static const char *const compressions[] = {"gz",  "bz2", "xz", "zst", "lz",  "lzma", "lz4",
                                               "lzo", "z",   "br", "sz",  "lrz", "zstd"};
    for (const char *compression : compressions) {
        if (g_ascii_strcasecmp(suffix.c_str(), compression) == 0)
            return true;
    }
    return false;
}

} // namespace

std::size_t DownloadName::extensionAt(const std::string &name)
{
    const std::size_t dot = name.rfind('.');
    // A leading dot belongs to the name.
    if (dot == std::string::npos || dot == 0)
        return name.size();
    constexpr std::string_view Tar = ".tar";
    // In "a.tar.gz" the last dot is at 5 and ".tar" starts at 1, so 1 is returned. The strict
    // comparison leaves at least one character before ".tar": for ".tar.gz" the result is 4.
    if (dot > Tar.size() && isCompression(name.substr(dot + 1)) &&
        g_ascii_strncasecmp(name.c_str() + dot - Tar.size(), Tar.data(), Tar.size()) == 0)
        return dot - Tar.size();
    return dot;
}

std::string DownloadName::safe(const std::string &suggested)
{
    const std::size_t separator = suggested.find_last_of("/\\");
    const std::string last =
        separator == std::string::npos ? suggested : suggested.substr(separator + 1);

    // Built in full before its length is measured, since one invalid byte grows to the three of
    // U+FFFD.
    std::string clean;
    for (std::size_t at = 0; at < last.size();) {
        const char32_t c = decode(last, at);
        append(clean, isHidden(c) ? U'_' : c);
    }
    std::string name = trimmed(clean);
    if (name.size() > MaxBytes) {
        const std::size_t dot = extensionAt(name);
        const bool keepsExtension = dot < name.size() && name.size() - dot <= MaxExtension;
        const std::string extension = keepsExtension ? name.substr(dot) : std::string();
        const std::string stem = keepsExtension ? name.substr(0, dot) : name;
        // A 300-byte name ending in ".pdf" keeps those 4 bytes and 226 of the stem. The stem is
        // trimmed again because the cut can leave a dot or blank at its end.
        name = trimmed(cut(stem, MaxBytes - extension.size())) + extension;
    }
    // Reached with nothing left for "..", or for a suggestion that ends in a separator.
    return name.empty() ? "download" : name;
}

std::string DownloadName::numbered(const std::string &name, unsigned n)
{
    if (n == 0)
        return name;
    const std::size_t dot = extensionAt(name);
    // Without an extension the dot is the name's length, so the number goes at the end: ".profile"
    // gives ".profile (1)".
    return name.substr(0, dot) + " (" + std::to_string(n) + ")" + name.substr(dot);
}

std::string DownloadName::directory()
{
    // The string belongs to GLib and is not freed here.
    const char *configured = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    if (!configured || !*configured)
        return g_get_home_dir();
    if (!g_file_test(configured, G_FILE_TEST_IS_DIR) && g_mkdir_with_parents(configured, 0700) != 0)
        throw Failure("Impossibile creare la cartella dei download «" + std::string(configured) +
                      "»: " + g_strerror(errno) + ".");
    return configured;
}

DownloadName::Reservation DownloadName::reserve(const std::string &directory,
                                                const std::string &name)
{
    for (unsigned n = 0; n < MaxNumber; ++n) {
        Reservation reservation;
        reservation.path = inDirectory(directory, numbered(name, n));
        const std::string partial = reservation.path + ".wkdownload";
        // Checked before creating, so that a name another download is using is passed over without
        // touching the disk.
        if (exists(partial))
            continue;
        FileId file;
        if (createExclusive(reservation.path, file) != 0) {
            // Someone took the name first, so the next number may do. Other errors, such as a full
            // disk, would not be cured by a new number and end the search.
            if (errno == EEXIST)
                continue;
            cannotCreate(reservation.path, errno);
        }
        // "<file>.wkdownload" is only checked: the engine keeps a backup ("~") of a file it
        // finds there, so one made here would leave a file behind.
        if (exists(partial)) {
            // A download took the partial name between the two checks. The file made here is given
            // back by identity, then the next number is tried.
            removeIfOneOf(reservation.path, {file});
            continue;
        }
        reservation.made = {file};
        return reservation;
    }
    throw Failure("Nessun nome libero per «" + name + "» nella cartella «" + directory + "».");
}

// Looks without holding: another program can take the path as soon as this returns. reserve() is
// the one that keeps it.
std::string DownloadName::unusedPath(const std::string &directory, const std::string &name)
{
    for (unsigned n = 0;; ++n) {
        const std::string path = inDirectory(directory, numbered(name, n));
        if (!exists(path) && !exists(path + ".wkdownload"))
            return path;
    }
}

bool DownloadName::identify(const std::string &path, FileId &id)
{
    return identityOf(AT_FDCWD, path.c_str(), 0, id);
}

bool DownloadName::removeIfOneOf(const std::string &path, const std::vector<FileId> &ids)
{
    FileId now;
    // A missing file, a link, an unknown identity or an empty list all end here with nothing
    // removed.
    if (!identify(path, now) || std::find(ids.begin(), ids.end(), now) == ids.end())
        return false;
    return unlink(path.c_str()) == 0;
}

} // namespace trelvane
