// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trelvane {

// Reads registry files in the text format of the registry editor: "Windows Registry Editor
// Version 5.00" (UTF-16LE with BOM, or UTF-8) and "REGEDIT4". Key paths and value names are kept
// case-folded, as the registry compares them regardless of case. A file is checked whole once,
// and each question put to it afterwards reads it again: each takes time in proportion to the
// file's size, deletions of keys included, and nothing is kept of the file but its text.
class RegFileParser {
public:
    struct Value {
        std::uint32_t type = 0;
        // The data as the ANSI functions hand it over: texts in the system's code page.
        std::string data;
        friend bool operator==(const Value &, const Value &) = default;
    };

    // The keys of a file, as folded key paths that start with the root's full name
    // ("hkey_local_machine\software").
    class Keys {
    public:
        // A key exists when it was written, when a key below it exists, and for every root.
        bool contains(const std::string &path) const;
        // The value of a folded name in an existing key, as the file leaves it; nothing when the
        // key or the value is not there.
        std::optional<Value> value(const std::string &path, const std::string &name) const;

    private:
        friend class RegFileParser;
        // The file as UTF-8, or as the bytes it holds when they are Windows-1252.
        std::string m_text;
        bool m_windows1252 = false;
        // Version 5.00: texts of hex(...) values are UTF-16.
        bool m_unicode = false;
        // Where the lines after the header begin, and the header's line number; no lines when
        // the header ends the file.
        std::size_t m_body = std::string::npos;
        std::size_t m_headerLine = 0;
    };

    // Throws Failure, naming the line, for a file that is not a registry file. The contents are
    // kept, or replaced by their UTF-8 form for a UTF-16 file.
    static Keys parse(std::string contents);

    // The key path with separators in a row made one, and none at the end.
    static std::string normalizedPath(std::string_view path);
    // The folded form of a key path or value name (UTF-8).
    static std::string fold(std::string_view name);
    // The predefined root that a key path starts with, or 0.
    static std::int32_t rootHandle(std::string_view rootName);
    // The root's full name in capitals, or the empty text for a handle that is no root.
    static std::string rootName(std::int32_t handle);
};

} // namespace trelvane
