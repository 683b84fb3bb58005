// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Memory and time of the readers of outside files on hostile inputs, each in a process of its
// own: the registry file read and asked for the system information program's path, against
// reading the same file alone; and the tips reader given what never ends. Without arguments it
// makes the inputs in a temporary folder, runs each case and prints one line of key=value per
// case; with a case and a path it runs that case alone.
#include "system/RegFileRegistry.h"
#include "system/RegistryApi.h"
#include "system/RegularFile.h"
#include "tips/TipList.h"
#include "tips/TipsFileReader.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

long statusKilobytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    }
    return 0;
}

const std::string Msinfo = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\r\n"
                           "\"PATH\"=\"/usr/bin/hardinfo\"\r\n";

void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// 60 MB of newlines after the header, the key at the end.
std::string newlines()
{
    return "REGEDIT4\r\n" + std::string(60 << 20, '\n') + Msinfo;
}

// 5.5 million values of one key, each with a name of its own.
std::string values()
{
    static const char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string file = "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Molti]\n";
    file.reserve(62 << 20);
    char line[] = "\"00000\"=\"\"\n";
    for (long i = 0; i < 5500000; ++i) {
        long n = i;
        for (int d = 5; d >= 1; --d, n /= 62)
            line[d] = Digits[n % 62];
        file += line;
    }
    return file + Msinfo;
}

// UTF-16 of characters that take three bytes in UTF-8 and two in UTF-16.
std::string wide()
{
    std::u16string text = u"Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\"
                          u"Microsoft\\Shared Tools\\MSINFO]\r\n\"PATH\"=\"/usr/bin/hardinfo\"\r\n";
    const std::u16string line = u"\"\u65E5" + std::u16string(200, u'\u672C') + u"\"=\"\u8A9E\"\r\n";
    while (text.size() < (20u << 20))
        text += line;
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

// What a case does with its input; false when it did not end as it should.
bool runCase(const std::string &name, const std::string &path)
{
    if (name == "read") {
        trelvane::RegularFile file(path);
        return file.open() && !file.readAll(64 << 20).empty();
    }
    if (name == "registry") {
        std::string problem;
        trelvane::RegFileRegistry registry(path, [&](const std::string &why) { problem = why; });
        trelvane::RegistryKey key = 0;
        if (registry.openKey(trelvane::HKeyLocalMachine,
                             "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", trelvane::KeyRead,
                             key) != trelvane::ErrorSuccess) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return false;
        }
        unsigned char data[1024] = {};
        std::uint32_t type = 0;
        std::uint32_t size = sizeof data;
        return registry.queryValue(key, "PATH", type, data, size) == trelvane::ErrorSuccess &&
               std::strcmp(reinterpret_cast<const char *>(data), "/usr/bin/hardinfo") == 0;
    }
    if (name == "tips") {
        // Refused: what is no ordinary file, or a file that never ends.
        trelvane::TipList tips;
        try {
            if (path == "endless") {
                trelvane::TipsFileReader::appendTipsFrom(
                    [](char *into, std::size_t count) {
                        std::memset(into, 'x', count);
                        return count;
                    },
                    0, tips, trelvane::TipsFileReader::DefaultChunkSize, 100 << 20);
            } else {
                trelvane::TipsFileReader::appendTips(path, tips);
            }
        } catch (const std::exception &) {
            return true;
        }
        return false;
    }
    return false;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int childMain(const std::string &name, const std::string &path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        // Into the page cache first, so that each case reads from memory.
        std::ifstream warm(path, std::ios::binary);
        std::vector<char> buffer(1 << 20);
        while (warm.read(buffer.data(), std::streamsize(buffer.size())) || warm.gcount() > 0) {
        }
    }
    const long before = statusKilobytes("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    const bool ok = runCase(name, path);
    const double seconds = secondsSince(start);
    std::printf("ok=%d seconds=%.6f peak_growth_kb=%ld\n", ok ? 1 : 0, seconds,
                statusKilobytes("VmHWM:") - before);
    return ok ? 0 : 1;
}

// Runs a case in a process of its own; its line of output, or nothing when it failed.
std::string spawned(const std::string &self, const std::string &name, const std::string &path)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = self, caseName = name, file = path;
    char *argv[] = {program.data(), caseName.data(), file.data(), nullptr};
    pid_t child = 0;
    const int error = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string line;
    char buffer[256];
    ssize_t got;
    while (error == 0 && (got = read(out[0], buffer, sizeof buffer)) > 0)
        line.append(buffer, std::size_t(got));
    close(out[0]);
    int status = 1;
    if (error == 0)
        waitpid(child, &status, 0);
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    return status == 0 ? line : std::string();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3)
        return childMain(argv[1], argv[2]);
    char dir[] = "/tmp/parsersbench-XXXXXX";
    if (!mkdtemp(dir))
        return 2;
    const std::string self = "/proc/self/exe";
    const std::string folder = dir;
    struct Input {
        const char *name;
        std::string (*make)();
    };
    const Input inputs[] = {{"newlines", newlines}, {"values", values}, {"utf16", wide}};
    int failed = 0;
    for (const Input &input : inputs) {
        const std::string path = folder + "/" + input.name + ".reg";
        writeFile(path, input.make());
        struct stat info {};
        stat(path.c_str(), &info);
        for (const char *name : {"registry", "read"}) {
            const std::string line = spawned(self, name, path);
            failed += line.empty();
            std::printf("case=%s input=%s bytes=%lld %s\n", name, input.name,
                        static_cast<long long>(info.st_size), line.c_str());
            std::fflush(stdout);
        }
        unlink(path.c_str());
    }
    const std::string fifo = folder + "/fifo";
    mkfifo(fifo.c_str(), 0600);
    for (const std::string &path : {std::string("/dev/zero"), fifo, std::string("endless")}) {
        const std::string line = spawned(self, "tips", path);
        failed += line.empty();
        std::printf("case=tips input=%s bytes=0 %s\n",
                    path == fifo        ? "fifo"
                    : path == "endless" ? "endless"
                                        : "dev-zero",
                    line.c_str());
        std::fflush(stdout);
    }
    unlink(fifo.c_str());
    rmdir(dir);
    return failed ? 1 : 0;
}
