#include "RegFileRegistry.h"

#include "CodePage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace trelvane {

namespace {

constexpr std::uintmax_t LargestFile = 64 * 1024 * 1024;
constexpr std::int32_t ErrorBadPathname = 161;

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

// The file's bytes, or the reason why they cannot be had.
std::string readWhole(const std::string &path, std::string &problem)
{
    std::error_code error;
    const std::filesystem::path file = std::filesystem::path(path);
    if (std::filesystem::is_directory(file, error)) {
        problem = "è una cartella";
        return {};
    }
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (!error && size > LargestFile) {
        problem = "è troppo grande";
        return {};
    }
    const std::unique_ptr<std::FILE, FileCloser> stream(std::fopen(path.c_str(), "rb"));
    if (!stream) {
        problem = std::strerror(errno);
        return {};
    }
    std::string bytes;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream.get())) > 0) {
        bytes.append(buffer, got);
        if (bytes.size() > LargestFile) {
            problem = "è troppo grande";
            return {};
        }
    }
    if (std::ferror(stream.get()))
        problem = std::strerror(errno);
    return bytes;
}

} // namespace

RegFileRegistry::RegFileRegistry(std::string path, std::function<void(const std::string &)> onError)
    : m_path(std::move(path))
    , m_onError(std::move(onError))
{
}

std::string RegFileRegistry::defaultPath()
{
    const char *chosen = std::getenv("TRELVANE_REGISTRY");
    return chosen && *chosen ? chosen : "/etc/trelvane/registry.reg";
}

const RegFileParser::Keys &RegFileRegistry::keys()
{
    if (m_keys)
        return *m_keys;
    m_keys.emplace();
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::path(m_path), error) && !error)
        return *m_keys; // no registry file: no keys, and nothing wrong
    std::string problem;
    try {
        const std::string bytes = readWhole(m_path, problem);
        if (problem.empty())
            *m_keys = RegFileParser::parse(bytes);
    } catch (const std::exception &e) {
        problem = e.what();
    }
    if (!problem.empty() && m_onError)
        m_onError("Il file del registro «" + m_path + "» non è utilizzabile: " + problem + ".");
    return *m_keys;
}

std::int32_t RegFileRegistry::openKey(std::int32_t root, const std::string &subKey,
                                      std::uint32_t access, RegistryKey &key)
{
    const std::string rootName = RegFileParser::rootName(root);
    if (rootName.empty())
        return ErrorInvalidHandle;
    // The file is read-only: asking for more than read rights is refused, as for a user who may
    // only read the key.
    if (access & ~(KeyRead | KeyWow64Bits))
        return ErrorAccessDenied;
    // As in the registry: a path may not start with a separator, and separators in a row or at
    // the end count as one or none.
    if (subKey.starts_with('\\'))
        return ErrorBadPathname;
    std::string path = rootName;
    if (!subKey.empty())
        path += '\\' + CodePage::toText(subKey);
    path = RegFileParser::fold(RegFileParser::normalizedPath(path));
    if (!keys().contains(path))
        return ErrorFileNotFound;
    key = m_nextKey++;
    m_open.emplace(key, std::move(path));
    return ErrorSuccess;
}

std::int32_t RegFileRegistry::queryValue(RegistryKey key, const std::string &valueName,
                                         std::uint32_t &type, unsigned char *data,
                                         std::uint32_t &size)
{
    const auto open = m_open.find(key);
    if (open == m_open.end())
        return ErrorInvalidHandle;
    const RegFileParser::Values *values = keys().values(open->second);
    if (!values)
        return ErrorFileNotFound;
    const auto value = values->find(RegFileParser::fold(CodePage::toText(valueName)));
    if (value == values->end())
        return ErrorFileNotFound;
    type = value->second.type;
    const auto needed = std::uint32_t(value->second.data.size());
    if (data && size < needed) {
        size = needed;
        return ErrorMoreData;
    }
    if (data && needed)
        std::memcpy(data, value->second.data.data(), needed);
    size = needed;
    return ErrorSuccess;
}

void RegFileRegistry::closeKey(RegistryKey key)
{
    m_open.erase(key);
}

} // namespace trelvane
