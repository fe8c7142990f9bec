/*
 * Supplies the next numbers for default names, reads a number back out of such a name, and picks a
 * step size for a value. Changing the layer list recomputes the next layer number at once, so its
 * getter only reads it; the painter number is returned just as it was set.
 */
#include "util/UtilFunction.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Default names of layers and custom brushes carry process-wide numbers; the
// GUI thread alone reads and writes them.
struct Numbering
{
    QList<int> usedLayerNumbers;
    int nextLayerNumber = 1;
    int nextPainterNumber = 1;

    void recompute()
    {
        // Starting at 0 makes an empty list give 1. Gaps are not reused: 1 and 3 give 4.
        int largest = 0;
        for (int number : qAsConst(usedLayerNumbers))
            largest = std::max(largest, number);
        nextLayerNumber = largest + 1;
    }
};

Numbering &numbering()
{
    static Numbering state;
    return state;
}

} // namespace

int UtilFunction::getNextLayerNumber()
{
    return numbering().nextLayerNumber;
}

void UtilFunction::setLayerNumbers(QList<int> numbers)
{
    numbering().usedLayerNumbers = numbers;
    numbering().recompute();
}

void UtilFunction::removeLayerNumber(int number)
{
    // A number listed twice stays in use after one removal.
    numbering().usedLayerNumbers.removeOne(number);
    numbering().recompute();
}

int UtilFunction::numberAfterPrefix(QString name, QString prefix)
{
    if (!name.startsWith(prefix, Qt::CaseSensitive))
        return -1;
    // Takes out every occurrence, not just the leading one: "Layer 12" with prefix "Layer" leaves
    // 12.
    if (!prefix.isEmpty())
        name.remove(prefix, Qt::CaseSensitive);
    name.remove(QLatin1Char(' '));
    bool ok = false;
    const int number = name.toInt(&ok, 10);
    return ok ? number : -1;
}

int UtilFunction::getNextPainterNumber()
{
    return numbering().nextPainterNumber;
}

void UtilFunction::setNextPainterNumber(int number)
{
    numbering().nextPainterNumber = number;
}

int UtilFunction::getNumberStep(int curNumber)
{
    // The most negative int has no positive counterpart; it is simply large.
    if (curNumber == std::numeric_limits<int>::min())
        return 100;
    // The sign does not matter: 45 and -45 both give 5.
    const int a = std::abs(curNumber);
    if (a < 10)
        return 1;
    if (a < 50)
        return 5;
    if (a < 100)
        return 10;
    if (a < 200)
        return 25;
    if (a < 300)
        return 50;
    return 100;
}
