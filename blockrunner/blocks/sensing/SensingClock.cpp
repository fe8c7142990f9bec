#include "blockrunner/blocks/sensing/SensingClock.h"

namespace {

std::function<QDateTime()> &sensingClockSource()
{
    static std::function<QDateTime()> source;
    return source;
}

} // namespace

QDateTime SensingClock::now()
{
    const auto &source = sensingClockSource();
    return source ? source() : QDateTime::currentDateTime();
}

void SensingClock::setSource(std::function<QDateTime()> source)
{
    sensingClockSource() = std::move(source);
}

int SensingClock::currentField(const QString &menu, const QDateTime &at)
{
    const QDate date = at.date();
    const QTime time = at.time();
    if (menu == QLatin1String("year"))
        return date.year();
    if (menu == QLatin1String("month"))
        return date.month();
    if (menu == QLatin1String("date"))
        return date.day();
    if (menu == QLatin1String("dayofweek"))
        return date.dayOfWeek();
    if (menu == QLatin1String("hour"))
        return time.hour();
    if (menu == QLatin1String("minute"))
        return time.minute();
    if (menu == QLatin1String("second"))
        return time.second();
    return 0;
}

qint64 SensingClock::daysSince2000(const QDate &date)
{
    return QDate(2000, 1, 1).daysTo(date);
}
