// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// LoadTips on a tips file: the time it took, how much the peak memory grew, and two references:
// `wc -l` on the same file, and splitting the bytes into strings with no decoding at all. Without
// a path it makes the file itself: 100 MB of a million lines, as bench/run.py does.
#include "tips/TipList.h"
#include "tips/TipsFileReader.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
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

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string makeTipsFile(const std::string &dir)
{
    std::string line = "Un suggerimento di prova, con qualche parola in più per arrivare a cento "
                       "byte: è così.";
    line += std::string(98 - line.size(), '.') + "\r\n";
    const std::string path = dir + "/SUGGERIM.TXT";
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 1000000; ++i)
        out << line;
    return path;
}

// wc -l, started without a shell, its output thrown away; -1 when it cannot run.
double wcSeconds(const std::string &path)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string program = "/usr/bin/wc", option = "-l", file = path;
    char *argv[] = {program.data(), option.data(), file.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int error = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return secondsSince(start);
}

} // namespace

int main(int argc, char *argv[])
{
    std::string path;
    std::string made;
    if (argc >= 2) {
        path = argv[1];
    } else {
        char dir[] = "/tmp/tipsbench-XXXXXX";
        if (!mkdtemp(dir))
            return 2;
        made = dir;
        path = makeTipsFile(made);
    }
    {
        // Into the page cache first, as for wc below.
        std::ifstream warm(path, std::ios::binary);
        std::vector<char> buffer(1 << 20);
        while (warm.read(buffer.data(), std::streamsize(buffer.size())) || warm.gcount() > 0) {
        }
    }

    const long before = statusKilobytes("VmRSS:");
    auto start = std::chrono::steady_clock::now();
    trelvane::TipList tips;
    bool loaded = true;
    try {
        trelvane::TipsFileReader::appendTips(path, tips);
        // LoadTips ends by showing one tip.
        if (tips.count() > 0)
            (void)tips.item(tips.count() / 2 + 1);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        loaded = false;
    }
    const double seconds = secondsSince(start);
    const long peak = statusKilobytes("VmHWM:");

    // The floor for any reader that ends with a list of strings: split the bytes at CR LF and
    // copy each line into a string of its own, with no decoding at all.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    start = std::chrono::steady_clock::now();
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\r', at);
        if (end == std::string::npos)
            end = bytes.size();
        lines.emplace_back(bytes, at, end - at);
        at = end + 2;
    }
    const double floorSeconds = secondsSince(start);
    const double wc = wcSeconds(path);
    const double size = double(bytes.size());

    std::printf("loaded=%d seconds=%.6f peak_growth_kb=%ld floor_seconds=%.6f wc_seconds=%.6f "
                "tips=%d speed_vs_wc=%.2f peak_per_size=%.2f\n",
                loaded ? -1 : 0, seconds, peak - before, floorSeconds, wc, tips.count(),
                seconds > 0 ? wc / seconds : 0, size > 0 ? (peak - before) * 1024.0 / size : 0);
    if (!made.empty()) {
        unlink(path.c_str());
        rmdir(made.c_str());
    }
    return loaded && !lines.empty() ? 0 : 1;
}
