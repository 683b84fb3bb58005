// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A probe of the X server for the benchmarks, with CLOCK_MONOTONIC times in nanoseconds.
//   bench_xprobe watch        prints "map WINDOW TIME PID" when a top-level window is mapped and
//                             "title WINDOW TIME PID HEX" when its _NET_WM_NAME changes; PID is
//                             the window's _NET_WM_PID, 0 when it has none
//   bench_xprobe focus WINDOW   prints the time, then gives WINDOW the keyboard focus
//   bench_xprobe key KEYS     prints the time, then presses and releases the keys (XTest): a
//                             character or Return, after alt+, ctrl+ or shift+ if any ("alt+i")
//   bench_xprobe type TEXT    prints the time, then types printable ASCII TEXT (XTest), every key
//   released at the end bench_xprobe go WINDOW URL  prints the time, then sets surf's _SURF_GO,
//   which loads URL
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

long long now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    auto *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

uint32_t windowPid(xcb_connection_t *c, xcb_window_t window, xcb_atom_t pidAtom)
{
    auto *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    uint32_t pid = 0;
    if (reply) {
        if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            pid = *static_cast<const uint32_t *>(xcb_get_property_value(reply));
        std::free(reply);
    }
    return pid;
}

void printTitle(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name, xcb_atom_t pidAtom,
                long long time)
{
    auto *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    std::string hex;
    if (reply) {
        const auto *bytes = static_cast<const unsigned char *>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply); ++i) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
            hex += pair;
        }
        std::free(reply);
    }
    std::printf("title %u %lld %u %s\n", window, time, windowPid(c, window, pidAtom),
                hex.empty() ? "-" : hex.c_str());
    std::fflush(stdout);
}

int watch(xcb_connection_t *c, xcb_screen_t *screen)
{
    const xcb_atom_t name = atom(c, "_NET_WM_NAME");
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &rootMask);
    xcb_flush(c);
    std::printf("ready 0 %lld\n", now());
    std::fflush(stdout);
    while (xcb_generic_event_t *event = xcb_wait_for_event(c)) {
        const long long time = now();
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
            const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(c, created->window, XCB_CW_EVENT_MASK, &mask);
            xcb_flush(c);
            break;
        }
        case XCB_MAP_NOTIFY: {
            auto *mapped = reinterpret_cast<xcb_map_notify_event_t *>(event);
            if (!mapped->override_redirect) {
                std::printf("map %u %lld %u\n", mapped->window, time,
                            windowPid(c, mapped->window, pidAtom));
                printTitle(c, mapped->window, name, pidAtom, time);
            }
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            auto *changed = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (changed->atom == name)
                printTitle(c, changed->window, name, pidAtom, time);
            break;
        }
        }
        std::free(event);
    }
    return 0;
}

struct KeyCode {
    xcb_keycode_t code = 0;
    bool shifted = false;
};

KeyCode keycodeFor(xcb_connection_t *c, uint32_t keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto *reply = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)), nullptr);
    KeyCode found;
    if (reply) {
        const int perKeycode = reply->keysyms_per_keycode;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
        // The first two levels only: plain and with Shift.
        for (int i = 0; i < count * perKeycode && !found.code; ++i) {
            if (syms[i] == keysym && i % perKeycode < 2)
                found = {xcb_keycode_t(setup->min_keycode + i / perKeycode), i % perKeycode == 1};
        }
        std::free(reply);
    }
    return found;
}

constexpr uint32_t ReturnKeysym = 0xff0d;
constexpr uint32_t ShiftKeysym = 0xffe1;
constexpr uint32_t ControlKeysym = 0xffe3;
constexpr uint32_t AltKeysym = 0xffe9;

void fake(xcb_connection_t *c, xcb_screen_t *screen, uint8_t type, xcb_keycode_t code)
{
    xcb_test_fake_input(c, type, code, XCB_CURRENT_TIME, screen->root, 0, 0, 0);
}

// Presses the modifiers, then the key, and releases them in the opposite order: a chord as a
// person plays it, with no key left down.
bool chord(xcb_connection_t *c, xcb_screen_t *screen, std::vector<uint32_t> modifiers,
           uint32_t keysym)
{
    const KeyCode key = keycodeFor(c, keysym);
    if (!key.code)
        return false;
    if (key.shifted)
        modifiers.push_back(ShiftKeysym);
    std::vector<xcb_keycode_t> held;
    for (const uint32_t modifier : modifiers) {
        const KeyCode code = keycodeFor(c, modifier);
        if (!code.code)
            return false;
        held.push_back(code.code);
    }
    for (const xcb_keycode_t code : held)
        fake(c, screen, XCB_KEY_PRESS, code);
    fake(c, screen, XCB_KEY_PRESS, key.code);
    fake(c, screen, XCB_KEY_RELEASE, key.code);
    for (auto code = held.rbegin(); code != held.rend(); ++code)
        fake(c, screen, XCB_KEY_RELEASE, *code);
    return true;
}

void sync(xcb_connection_t *c)
{
    xcb_flush(c);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

int key(xcb_connection_t *c, xcb_screen_t *screen, std::string keys)
{
    std::vector<uint32_t> modifiers;
    for (std::size_t plus; (plus = keys.find('+')) != std::string::npos && plus + 1 < keys.size();
         keys.erase(0, plus + 1)) {
        const std::string name = keys.substr(0, plus);
        if (name == "alt")
            modifiers.push_back(AltKeysym);
        else if (name == "ctrl")
            modifiers.push_back(ControlKeysym);
        else if (name == "shift")
            modifiers.push_back(ShiftKeysym);
        else
            return 2;
    }
    if (keys != "Return" && keys.size() != 1)
        return 2;
    const uint32_t keysym = keys == "Return" ? ReturnKeysym : uint32_t(keys[0]);
    std::printf("%lld\n", now());
    std::fflush(stdout);
    if (!chord(c, screen, modifiers, keysym))
        return 1;
    sync(c);
    return 0;
}

int type(xcb_connection_t *c, xcb_screen_t *screen, const char *text)
{
    std::printf("%lld\n", now());
    std::fflush(stdout);
    for (const char *p = text; *p; ++p) {
        if (*p < 0x20 || *p > 0x7e)
            return 2;
        if (!chord(c, screen, {}, uint32_t(*p)))
            return 1;
        // One key at a time, as typed: the server has each before the next.
        sync(c);
    }
    return 0;
}

int go(xcb_connection_t *c, xcb_window_t window, const char *url)
{
    const xcb_atom_t property = atom(c, "_SURF_GO");
    std::printf("%lld\n", now());
    std::fflush(stdout);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, atom(c, "UTF8_STRING"), 8,
                        uint32_t(std::strlen(url)), url);
    sync(c);
    return 0;
}

int focus(xcb_connection_t *c, xcb_window_t window)
{
    std::printf("%lld\n", now());
    std::fflush(stdout);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    sync(c);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) || argc < 2)
        return 2;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (std::strcmp(argv[1], "watch") == 0)
        return watch(c, screen);
    if (std::strcmp(argv[1], "key") == 0 && argc > 2)
        return key(c, screen, argv[2]);
    if (std::strcmp(argv[1], "type") == 0 && argc > 2)
        return type(c, screen, argv[2]);
    if (std::strcmp(argv[1], "focus") == 0 && argc > 2)
        return focus(c, xcb_window_t(std::strtoul(argv[2], nullptr, 10)));
    if (std::strcmp(argv[1], "go") == 0 && argc > 3)
        return go(c, xcb_window_t(std::strtoul(argv[2], nullptr, 10)), argv[3]);
    return 2;
}
