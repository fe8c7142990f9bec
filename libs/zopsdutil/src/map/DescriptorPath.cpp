/*
 * Walks a slash-separated path through nested maps and lists, one segment at a time, and answers
 * an invalid QVariant as soon as a segment leads nowhere.
 */
#include "zopsdutil/PsdDescriptorMap.h"

#include <QStringList>

QVariant zoDescriptorValue(const QVariant &node, const QString &path)
{
    QVariant at = node;
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &segment : segments) {
        if (at.type() == QVariant::Map) {
            // A real key comes before the class name. With a map of class "Grdn", the path
            // "Grdn/Clrs/0" stays on the map for "Grdn", then takes "Clrs" and its first item.
            const QVariantMap map = at.toMap();
            auto found = map.constFind(segment);
            if (found != map.cend()) {
                at = found.value();
                continue;
            }
            if (map.value(QStringLiteral("_classID")).toString() == segment)
                continue; // the class of the map itself
            return QVariant();
        }
        if (at.type() == QVariant::List) {
            bool number = false;
            const int index = segment.toInt(&number);
            const QVariantList list = at.toList();
            if (!number || index < 0 || index >= list.size())
                return QVariant();
            at = list.at(index);
            continue;
        }
        return QVariant();
    }
    // An empty path gives the node itself.
    return at;
}
