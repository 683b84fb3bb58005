// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trelvane {

// The name a download is saved under. A server suggests it, so it is made safe first: one
// file name, in the download folder and nowhere else, that a user can see for what it is.
// Then a name that no file has yet is taken ("nome.ext", "nome (1).ext", ...) and held by an
// empty file made for the purpose, so that neither another download nor anything else can
// take it in the meantime.
class DownloadName {
public:
    // The longest safe name, in bytes: room is left for " (n)" and for the engine's
    // ".wkdownload" beside it, within the 255 bytes of a file name.
    static constexpr std::size_t MaxBytes = 230;

    // The last part of the suggestion's path ('/' and '\' both separate), valid UTF-8, with
    // no control characters (C0, DEL, C1) nor characters that reorder the text shown,
    // no leading dots or blanks, no trailing dots or blanks, at most MaxBytes long with its
    // extension kept; "download" when nothing is left.
    static std::string safe(const std::string &suggested);

    // "nome.ext" for 0, "nome (n).ext" after; a compressed tar archive keeps its two
    // extensions together ("archivio (1).tar.gz"), and a leading dot belongs to the name.
    static std::string numbered(const std::string &name, unsigned n);

    // Where the name's extension starts: the last dot, or ".tar" before a compressor's
    // extension (".tar.gz", ".tar.xz", ".tar.zst", ...); the name's length when it has none.
    static std::size_t extensionAt(const std::string &name);

    // The user's download folder (XDG), made when it is missing; the home folder when the
    // user has none configured.
    static std::string directory();

    // A file's identity, to tell a file made by a download from one put there since: the
    // birth time tells a new file that got a freed inode number (where the file system keeps
    // birth times; elsewhere it stays 0).
    struct FileId {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t bornSeconds = 0;
        std::uint32_t bornNanoseconds = 0;
        bool operator==(const FileId &) const = default;
    };

    // The name taken for one download: its file, made empty here, and known by its identity.
    struct Reservation {
        std::string path;
        std::vector<FileId> made;
    };

    // Takes the first numbered name in the folder that neither a file nor a download in
    // progress ("<file>.wkdownload") holds, by making the file empty and exclusively (never
    // opening one that exists). Throws Failure when the folder cannot hold it.
    static Reservation reserve(const std::string &directory, const std::string &name);

    // The first numbered name whose file and "<file>.wkdownload" do not exist; takes nothing.
    static std::string unusedPath(const std::string &directory, const std::string &name);

    // The identity of what is at the path now (not following a link), if it is a file.
    static bool identify(const std::string &path, FileId &id);
    // Removes the file at the path only when it is one of those identities; true when removed.
    static bool removeIfOneOf(const std::string &path, const std::vector<FileId> &ids);
};

} // namespace trelvane
