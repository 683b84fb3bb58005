// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes of a registry file -> keys and values, or a clear refusal. What the parser answers, by
// reading its text again for each question, is compared with the file read the slow, obvious
// way into a map of keys: which keys exist after the deletions, and which line gives each value
// (its data read from that line alone, in a file of its own).
#include "failure/Failure.h"
#include "system/CodePage.h"
#include "system/RegFileParser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using trelvane::CodePage;
using trelvane::Failure;
using trelvane::RegFileParser;

constexpr std::string_view Blanks = " \t\r\n\v\f";

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

std::string decoded(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE")) {
        std::string text;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            char32_t c = char32_t(static_cast<unsigned char>(bytes[i]) |
                                  static_cast<unsigned char>(bytes[i + 1]) << 8);
            if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
                const char32_t low = char32_t(static_cast<unsigned char>(bytes[i + 2]) |
                                              static_cast<unsigned char>(bytes[i + 3]) << 8);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
            CodePage::appendUtf8(text, c);
        }
        return text;
    }
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return CodePage::toText(bytes);
}

// The folded name of a value line, and where its data begins.
std::optional<std::string> nameOf(std::string_view line, std::size_t &after)
{
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string name;
    if (line[at] == '@') {
        ++at;
    } else if (line[at] == '"') {
        for (++at; at < line.size() && line[at] != '"'; ++at) {
            if (line[at] == '\\' && at + 1 < line.size() &&
                (line[at + 1] == '\\' || line[at + 1] == '"'))
                ++at;
            name += line[at];
        }
        ++at;
    } else {
        return std::nullopt;
    }
    at = line.find('=', at);
    if (at == std::string_view::npos)
        return std::nullopt;
    after = line.find_first_not_of(" \t", at + 1);
    return RegFileParser::fold(name);
}

// The file as a map: key path -> value name -> the line that set it.
struct Reference {
    std::string header;
    std::map<std::string, std::map<std::string, std::string>> keys;
    std::vector<std::string> paths;                          // every key path named, in order
    std::vector<std::pair<std::string, std::string>> values; // every value named, in order

    bool contains(const std::string &path) const
    {
        for (const char *root : {"hkey_classes_root", "hkey_current_user", "hkey_local_machine",
                                 "hkey_users", "hkey_current_config"}) {
            if (path == root)
                return true;
        }
        if (keys.count(path))
            return true;
        const auto below = keys.lower_bound(path + '\\');
        return below != keys.end() && below->first.starts_with(path + '\\');
    }
    void remove(const std::string &path)
    {
        if (!contains(path))
            return;
        keys.erase(path);
        for (auto at = keys.lower_bound(path + '\\');
             at != keys.end() && at->first.starts_with(path + '\\');)
            at = keys.erase(at);
        const std::size_t separator = path.rfind('\\');
        if (separator != std::string::npos)
            keys.try_emplace(path.substr(0, separator));
    }
};

Reference referenceOf(std::string_view bytes)
{
    const std::string text = decoded(bytes);
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        std::string_view line(text.data() + start,
                              (end == std::string::npos ? text.size() : end) - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    Reference reference;
    std::size_t number = 0;
    while (number < lines.size() && trimmed(lines[number]).empty())
        ++number;
    reference.header = std::string(trimmed(lines[number++]));
    std::map<std::string, std::string> *current = nullptr;
    bool inDeletedKey = false;
    while (number < lines.size()) {
        std::string line(lines[number++]);
        const std::string_view bare = trimmed(line);
        if (bare.empty() || bare.starts_with(';'))
            continue;
        if (bare.starts_with('[')) {
            std::string_view path = bare.substr(1, bare.size() - 2);
            const bool deleted = path.starts_with('-');
            if (deleted)
                path.remove_prefix(1);
            const std::string_view root = path.substr(0, path.find('\\'));
            const std::string folded = RegFileParser::fold(RegFileParser::normalizedPath(
                RegFileParser::rootName(RegFileParser::rootHandle(root)) +
                std::string(path.substr(root.size()))));
            reference.paths.push_back(folded);
            if (deleted)
                reference.remove(folded);
            else
                current = &reference.keys[folded];
            inDeletedKey = deleted;
            if (deleted)
                current = nullptr;
            continue;
        }
        if (bare.ends_with('\\') && number < lines.size()) {
            std::string joined(bare);
            while (joined.ends_with('\\') && number < lines.size()) {
                joined.pop_back();
                joined += trimmed(lines[number++]);
            }
            line = joined;
        }
        if (inDeletedKey || !current)
            continue;
        std::size_t after = 0;
        const std::optional<std::string> name = nameOf(line, after);
        if (!name)
            __builtin_trap(); // the parser took the file
        reference.values.emplace_back(reference.paths.back(), *name);
        if (after < line.size() && line[after] == '-')
            current->erase(*name);
        else
            (*current)[*name] = line;
    }
    return reference;
}

// A few of them, from the beginning and the end: each question reads the whole file.
template <typename T> std::vector<T> someOf(const std::vector<T> &all)
{
    constexpr std::size_t Each = 6;
    if (all.size() <= 2 * Each)
        return all;
    std::vector<T> some(all.begin(), all.begin() + Each);
    some.insert(some.end(), all.end() - Each, all.end());
    return some;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    // Callers fold names that may be no UTF-8, and ask for roots by any handle.
    const std::string folded = RegFileParser::fold(std::string_view(bytes).substr(0, 64));
    if (RegFileParser::fold(folded) != folded)
        __builtin_trap();
    if (size >= 4) {
        std::int32_t handle = 0;
        std::memcpy(&handle, data, 4);
        const std::string root = RegFileParser::rootName(handle);
        if (!root.empty() && RegFileParser::rootHandle(root) != handle)
            __builtin_trap();
    }
    std::optional<RegFileParser::Keys> keys;
    try {
        keys.emplace(RegFileParser::parse(bytes));
    } catch (const Failure &) {
        return 0;
    }
    const Reference reference = referenceOf(bytes);

    std::vector<std::string> paths = someOf(reference.paths);
    for (std::size_t i = 0, n = paths.size(); i < n; ++i) {
        // The keys above, and a neighbour that no line names.
        for (std::size_t at = paths[i].rfind('\\'); at != std::string::npos && at > 0;
             at = paths[i].rfind('\\', at - 1))
            paths.push_back(paths[i].substr(0, at));
        paths.push_back(paths[i] + "x");
    }
    for (const std::string &path : paths) {
        if (keys->contains(path) != reference.contains(path))
            __builtin_trap();
    }

    for (const auto &[path, name] : someOf(reference.values)) {
        const std::optional<RegFileParser::Value> value = keys->value(path, name);
        const auto key = reference.keys.find(path);
        const bool set = key != reference.keys.end() && key->second.count(name);
        if (value.has_value() != set)
            __builtin_trap();
        if (!set)
            continue;
        // The same line in a file of its own gives the same data.
        const RegFileParser::Keys alone = RegFileParser::parse(
            reference.header + "\n[HKEY_LOCAL_MACHINE\\X]\n" + key->second.at(name) + "\n");
        if (alone.value("hkey_local_machine\\x", name) != value)
            __builtin_trap();
    }
    return 0;
}
