#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

// The local date and time the date blocks read. Tests put a clock of their own
// in; null restores the computer's clock.
namespace SensingClock {

QDateTime now();
void setSource(std::function<QDateTime()> source);

// The part of `at` a "sensing_current" menu names: "year", "month", "date"
// (day of the month), "dayofweek" (Monday 1 to Sunday 7), "hour", "minute",
// "second"; 0 for any other menu text.
int currentField(const QString &menu, const QDateTime &at);
// Whole days from 1 January 2000 to `date` (negative before it).
qint64 daysSince2000(const QDate &date);

} // namespace SensingClock
