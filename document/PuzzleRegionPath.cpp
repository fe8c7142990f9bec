#include "document/PuzzleRegionPath.h"

#include <QVector>

#include <cmath>

namespace {

// The numbers of a token after its command letter; false when one of them is
// not a finite number.
bool tokenNumbers(const QString &token, int from, QVector<double> *numbers)
{
    numbers->clear();
    const QStringList parts = token.mid(from).split(QLatin1Char(','));
    for (const QString &part : parts) {
        bool ok = false;
        const double value = part.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return false;
        numbers->append(value);
    }
    return true;
}

} // namespace

QPainterPath puzzleRegionPath(const QStringList &texts, const PuzzleRegionTransform &t)
{
    const auto convert = [&t](double x, double y) {
        return QPointF((x + t.offset.x()) * t.scale - t.origin.x(), (y + t.offset.y()) * t.scale - t.origin.y());
    };
    // A converted point too far out for the painter's fixed-point rasteriser
    // would only turn the clip into noise; such tokens are skipped.
    const auto usable = [](const QPointF &p) {
        constexpr double kLimit = 1e7;
        return std::isfinite(p.x()) && std::isfinite(p.y()) && std::abs(p.x()) < kLimit && std::abs(p.y()) < kLimit;
    };

    QPainterPath path;
    QPointF current(0, 0);
    QPointF curve[3];
    QVector<double> n;
    for (const QString &text : texts) {
        const QStringList tokens = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 0; i < tokens.size(); ++i) {
            const QString &token = tokens.at(i);
            const QChar command = token.at(0);
            if (command == QLatin1Char('M') || command == QLatin1Char('m') || command == QLatin1Char('L')
                || command == QLatin1Char('l')) {
                if (!tokenNumbers(token, 1, &n) || n.size() != 2)
                    continue;
                const bool relative = command == QLatin1Char('m') || command == QLatin1Char('l');
                const QPointF p = relative ? convert(current.x() + n[0], current.y() + n[1]) : convert(n[0], n[1]);
                if (!usable(p))
                    continue;
                if (command.toUpper() == QLatin1Char('M'))
                    path.moveTo(p);
                else
                    path.lineTo(p);
                current = p;
            } else if (command == QLatin1Char('C')) {
                // The first control point is in this token, the other two
                // points are the next tokens; a part with a wrong count keeps
                // the point it had.
                for (int part = 0; part < 3; ++part) {
                    if (part > 0 && i + 1 >= tokens.size())
                        break;
                    const QString &partToken = part == 0 ? token : tokens.at(++i);
                    if (!tokenNumbers(partToken, part == 0 ? 1 : 0, &n) || n.size() != 2)
                        continue;
                    const QPointF p = convert(n[0], n[1]);
                    if (usable(p))
                        curve[part] = p;
                }
                path.cubicTo(curve[0], curve[1], curve[2]);
                current = curve[2];
            } else if (command == QLatin1Char('A')) {
                if (!tokenNumbers(token, 1, &n) || n.size() != 7)
                    continue;
                const QPointF centre = convert(n[5], n[6]);
                const double rx = n[0];
                const double ry = n[1];
                const QRectF box(centre - QPointF(rx, ry), QSizeF(2 * rx, 2 * ry));
                if (!usable(box.topLeft()) || !usable(box.bottomRight()))
                    continue;
                path.addEllipse(box);
            }
        }
    }
    return path;
}
