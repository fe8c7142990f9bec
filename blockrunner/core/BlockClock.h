#pragma once

#include <QTime>

#include <functional>

// The time of day the latches are stamped and expired with. Tests put a clock of
// their own in; null restores the system clock.
namespace BlockClock {
QTime now();
void setSource(std::function<QTime()> source);
// Milliseconds from `earlier` to `later` across midnight (0 for invalid times).
int elapsed(const QTime &earlier, const QTime &later);

// Milliseconds on a clock that never goes back (the process's steady clock):
// what timed blocks measure their durations with. Tests put a clock of their
// own in, usually a counter they step; null restores the steady clock.
qint64 monotonicMs();
void setMonotonicSource(std::function<qint64()> source);
} // namespace BlockClock
