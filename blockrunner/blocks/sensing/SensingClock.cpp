/*
 * Gives the date blocks their time from one replaceable source and splits it into numbers. now()
 * asks the source that setSource() stored, or the system clock when there is none; the other two
 * functions work only on the values passed to them.
 */
#include "blockrunner/blocks/sensing/SensingClock.h"

namespace {

std::function<QDateTime()> &sensingClockSource()
{
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static std::function<QDateTime()> source;
    return source;
}

} // namespace

QDateTime SensingClock::now()
{
    const auto &source = sensingClockSource();
    // Calling an empty std::function would throw, hence the test.
    return source ? source() : QDateTime::currentDateTime();
}

void SensingClock::setSource(std::function<QDateTime()> source)
{
    sensingClockSource() = std::move(source);
}

int SensingClock::currentField(const QString &menu, const QDateTime &at)
{
    struct Field
    {
        const char *menu;
        int (*read)(const QDate &date, const QTime &time);
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointer in Field.
    // For Tuesday 5 March 2024, 14:07:09, "dayofweek" gives 2 and "minute" gives 7.
    static const Field fields[] = {
        {"year", [](const QDate &d, const QTime &) { return d.year(); }},
        {"month", [](const QDate &d, const QTime &) { return d.month(); }},
        {"date", [](const QDate &d, const QTime &) { return d.day(); }},
        {"dayofweek", [](const QDate &d, const QTime &) { return d.dayOfWeek(); }},
        {"hour", [](const QDate &, const QTime &t) { return t.hour(); }},
        {"minute", [](const QDate &, const QTime &t) { return t.minute(); }},
        {"second", [](const QDate &, const QTime &t) { return t.second(); }},
    };
    for (const Field &field : fields) {
        // The match is exact and case-sensitive: "YEAR" falls through to 0.
        if (menu == QLatin1String(field.menu))
            return field.read(at.date(), at.time());
    }
    return 0;
}

qint64 SensingClock::daysSince2000(const QDate &date)
{
    // 31 December 1999 gives -1, and 1 January 2001 gives 366 because 2000 was a leap year.
    return QDate(2000, 1, 1).daysTo(date);
}
