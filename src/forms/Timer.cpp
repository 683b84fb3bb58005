// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Timer.h"

#include <glibmm/main.h>

#include <utility>

namespace trelvane {

Timer::Timer(unsigned intervalMilliseconds, std::function<void()> tick)
    : m_interval(intervalMilliseconds)
    , m_tick(std::move(tick))
{
}

Timer::~Timer()
{
    m_connection.disconnect();
}

void Timer::setEnabled(bool enabled)
{
    if (enabled == this->enabled())
        return;
    if (!enabled) {
        m_connection.disconnect();
        return;
    }
    const unsigned generation = ++m_generation;
    m_connection = Glib::signal_timeout().connect([this, generation] { return onTick(generation); },
                                                  m_interval);
}

bool Timer::onTick(unsigned generation)
{
    // The tick may disconnect this source, which destroys the lambda that called us: only
    // members are read after it.
    m_tick();
    return generation == m_generation && enabled();
}

} // namespace trelvane
