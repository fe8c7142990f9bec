/*
 * Cuts out the text between the first "(" and the next ")", drops the stars and splits at spaces;
 * "*" leaves nothing and "*.*" a lone dot, so neither counts as an extension.
 */
#include "util/FileFilter.h"

QStringList fileFilterExtensions(const QString &filter)
{
    const int open = filter.indexOf(QLatin1Char('('));
    const int close = open >= 0 ? filter.indexOf(QLatin1Char(')'), open + 1) : -1;
    if (close < 0)
        return QStringList();
    QString patterns = filter.mid(open + 1, close - open - 1).trimmed();
    patterns.remove(QLatin1Char('*'));
    QStringList extensions;
    for (const QString &part : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (part.startsWith(QLatin1Char('.')) && part.size() > 1)
            extensions.append(part);
    }
    return extensions;
}
