// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sigc++/connection.h>

#include <functional>

namespace trelvane {

// The forms runtime's timer: while enabled it calls its tick every interval on the main loop.
// Enabling it while it is enabled changes nothing; the tick may disable or enable it.
class Timer {
public:
    Timer(unsigned intervalMilliseconds, std::function<void()> tick);
    ~Timer();
    Timer(const Timer &) = delete;
    Timer &operator=(const Timer &) = delete;

    void setEnabled(bool enabled);
    bool enabled() const { return m_connection.connected(); }
    unsigned interval() const { return m_interval; }

private:
    bool onTick(unsigned generation);

    unsigned m_interval;
    std::function<void()> m_tick;
    sigc::connection m_connection;
    // Tells the source that is running from a later one started while its tick ran.
    unsigned m_generation = 0;
};

} // namespace trelvane
