// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineTestSupport.h"

#include <jsc/jsc.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace trelvane::test {

namespace {

// done is kept apart from result because a failed script also finishes: done is then true and
// result stays empty.
struct Evaluation {
    bool done = false;
    std::optional<std::string> result;
};

} // namespace

// Connects first and then runs the main loop, so an emission from before the call is not seen.
bool waitForGSignal(gpointer instance, const char *signal, std::chrono::milliseconds timeout)
{
    bool fired = false;
    // A handler with no arguments of its own: GObject passes the instance first and the data
    // last, whatever lies between, and the cdecl caller cleans up.
    GClosure *closure =
        g_cclosure_new_swap(G_CALLBACK(+[](bool *flag) { *flag = true; }), &fired, nullptr);
    const gulong id = g_signal_connect_closure(instance, signal, closure, FALSE);
    const bool result = waitUntil([&] { return fired; }, timeout);
    // Needed after a timeout too: the closure holds the address of the local flag, and a later
    // emission would write to it after this function has returned.
    g_signal_handler_disconnect(instance, id);
    return result;
}

// Starts the script and runs the main loop until its callback has stored an answer. The caller
// gets no value both for a timeout and for a script that failed.
std::optional<std::string> evaluate(WebKitWebView *view, const std::string &script,
                                    std::chrono::milliseconds timeout)
{
    // Freed by whoever sees it last: the callback may come after the timeout.
    struct Call {
        bool abandoned = false;
        Evaluation evaluation;
    };
    auto *call = new Call;
    // The length -1 means the script ends at its first null character.
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject *source, GAsyncResult *result, gpointer data) {
            auto *call = static_cast<Call *>(data);
            GError *error = nullptr;
            // Gives null and sets the error when the script throws. The result then stays empty,
            // but done is still set below, so the wait ends at once and not at the timeout.
            JSCValue *value =
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
            if (value) {
                char *text = jsc_value_to_string(value);
                call->evaluation.result = text ? text : "";
                g_free(text);
                g_object_unref(value);
            }
            g_clear_error(&error);
            call->evaluation.done = true;
            if (call->abandoned)
                delete call;
        },
        call);
    if (!waitUntil([call] { return call->evaluation.done; }, timeout)) {
        // From here on the callback owns the call and deletes it. The callback runs from the main
        // loop, so it cannot come between the failed wait and this line.
        call->abandoned = true;
        return std::nullopt;
    }
    std::optional<std::string> result = call->evaluation.result;
    delete call;
    return result;
}

// Gives 0 when the process has gone: the file cannot be opened, the line stays empty and no
// parenthesis is found.
pid_t parentOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The command name in parentheses may hold blanks and parentheses itself.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    // For "42 (a) b) S 7" the last parenthesis is the one after b. Two characters on, the rest is
    // "S 7", which gives state S and parent 7.
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
}

// Takes one snapshot of all parent ids, then walks down from this process a generation at a time.
// This process itself is not in the result.
std::vector<pid_t> descendants()
{
    std::map<pid_t, pid_t> parents;
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = std::stoi(name);
        // A parent of 0 means a process that has just ended or one without a parent, and neither
        // can lead back here.
        if (const pid_t parent = parentOf(pid))
            parents[pid] = parent;
    }
    std::vector<pid_t> found;
    std::vector<pid_t> level = {getpid()};
    // If 10 is this process, 11 and 12 are its children and 13 is a child of 11, the levels are
    // {11, 12} and {13}. The next level is empty, which ends the loop.
    while (!level.empty()) {
        std::vector<pid_t> next;
        for (const auto &[pid, parent] : parents) {
            for (const pid_t p : level) {
                if (parent == p)
                    next.push_back(pid);
            }
        }
        found.insert(found.end(), next.begin(), next.end());
        level = std::move(next);
    }
    return found;
}

std::string executableOf(pid_t pid)
{
    std::error_code error;
    // The form with an error code does not throw for a process that has ended or may not be looked
    // at.
    const auto target =
        std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    return error ? std::string() : target.string();
}

} // namespace trelvane::test
