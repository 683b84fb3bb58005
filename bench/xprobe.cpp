// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A probe of the X server for the benchmarks, with CLOCK_MONOTONIC times in nanoseconds.
//   bench_xprobe watch        prints "map WINDOW TIME PID" when a top-level window is mapped and
//                             "title WINDOW TIME PID HEX" when its _NET_WM_NAME changes; PID is
//                             the window's _NET_WM_PID, 0 when it has none
//   bench_xprobe focus WINDOW   prints the time, then gives WINDOW the keyboard focus
//   bench_xprobe key KEYSYM   prints the time, then presses and releases the key (XTest)
//   bench_xprobe go WINDOW URL  prints the time, then sets surf's _SURF_GO, which loads URL
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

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

xcb_keycode_t keycodeFor(xcb_connection_t *c, uint32_t keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto *reply = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)), nullptr);
    xcb_keycode_t found = 0;
    if (reply) {
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
        for (int i = 0; i < count * reply->keysyms_per_keycode && !found; ++i) {
            if (syms[i] == keysym)
                found = xcb_keycode_t(setup->min_keycode + i / reply->keysyms_per_keycode);
        }
        std::free(reply);
    }
    return found;
}

int key(xcb_connection_t *c, xcb_screen_t *screen, const char *name)
{
    const uint32_t keysym = std::strcmp(name, "Return") == 0 ? 0xff0d : uint32_t(name[0]);
    const xcb_keycode_t code = keycodeFor(c, keysym);
    if (!code)
        return 1;
    std::printf("%lld\n", now());
    std::fflush(stdout);
    xcb_test_fake_input(c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, screen->root, 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, screen->root, 0, 0, 0);
    xcb_flush(c);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return 0;
}

int go(xcb_connection_t *c, xcb_window_t window, const char *url)
{
    const xcb_atom_t property = atom(c, "_SURF_GO");
    std::printf("%lld\n", now());
    std::fflush(stdout);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, atom(c, "UTF8_STRING"), 8,
                        uint32_t(std::strlen(url)), url);
    xcb_flush(c);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return 0;
}

int focus(xcb_connection_t *c, xcb_window_t window)
{
    std::printf("%lld\n", now());
    std::fflush(stdout);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(c);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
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
    if (std::strcmp(argv[1], "focus") == 0 && argc > 2)
        return focus(c, xcb_window_t(std::strtoul(argv[2], nullptr, 10)));
    if (std::strcmp(argv[1], "go") == 0 && argc > 3)
        return go(c, xcb_window_t(std::strtoul(argv[2], nullptr, 10)), argv[3]);
    return 2;
}
