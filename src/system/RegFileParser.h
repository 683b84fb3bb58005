#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace trelvane {

// Reads registry files in the text format of the registry editor: "Windows Registry Editor
// Version 5.00" (UTF-16LE with BOM, or UTF-8) and "REGEDIT4". Key paths and value names are kept
// case-folded, as the registry compares them regardless of case. Parsing takes time in proportion
// to the file's size, deletions of keys included.
class RegFileParser {
public:
    struct Value {
        std::uint32_t type = 0;
        // The data as the ANSI functions hand it over: texts in the system's code page.
        std::string data;
    };
    using Values = std::map<std::string, Value>;

    // Folded key paths that start with the root's full name ("hkey_local_machine\software").
    class Keys {
    public:
        // A key exists when it was written, when a key below it exists, and for every root.
        bool contains(const std::string &path) const;
        // The values of an existing key; null for a key that holds none.
        const Values *values(const std::string &path) const;
        // Every key written or left standing by a deletion below it, in order.
        const std::map<std::string, Values> &written() const { return m_keys; }

    private:
        friend class RegFileParser;
        Values &add(const std::string &path);
        void remove(const std::string &path);

        std::map<std::string, Values> m_keys;
    };

    // Throws Failure, naming the line, for a file that is not a registry file.
    static Keys parse(std::string_view contents);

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
