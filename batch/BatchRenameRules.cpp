/*
 * Turns a rename command into a list of copies and words the refusal of names that a file cannot
 * have. For one image, plan joins the folder, baseName and numberText through targetPath, then
 * lets uniqueName step aside when the result is in use. existingTargets runs the same plan, so its
 * answer matches the job as long as the command, the list and the disk stay unchanged. refusal
 * looks at the raw command and needs no plan.
 */
#include "batch/BatchRenameRules.h"

#include "util/KVTranslator.h"

#include <QFileInfo>
#include <QSet>

namespace BatchRename {

QString numberText(const QString &serialNum, int offset)
{
    // Empty or non-numeric text reads as 0, and an empty text has width 0, so it gets no padding:
    // "" with offset 12 gives "12".
    const qint64 first = serialNum.toLongLong();
    return QString::number(first + offset).rightJustified(serialNum.size(), QLatin1Char('0'));
}

bool validSerial(const QString &serialNum)
{
    if (serialNum.size() > 6)
        return false;
    // Compared with the ASCII digits, since QChar::isDigit would let through digits of other
    // scripts. An empty text has nothing to refuse and passes.
    for (const QChar c : serialNum) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QChar refusedCharacter(const QString &text, bool connector)
{
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control || refused.contains(c)
            || (connector && c == QLatin1Char('#')))
            return c;
    }
    return QChar();
}

QString baseName(const QVariantMap &command, const QString &source)
{
    if (!command.value(QStringLiteral("idKeepOriName")).toBool())
        return command.value(QStringLiteral("fileName")).toString();
    const QString name = QFileInfo(source).fileName();
    // The last dot counts: "a.b.jpg" gives "a.b", and ".jpg" gives an empty base.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString targetPath(const QString &folder, const QString &base, const QString &connector, const QString &number,
                   const QString &source)
{
    const QString name = QFileInfo(source).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    QString path = folder + QLatin1Char('/') + base + connector + number;
    if (dot >= 0)
        path += name.mid(dot);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QString uniqueName(const QString &path, const std::function<bool(const QString &)> &taken)
{
    if (!taken(path))
        return path;
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    // The name is cut at the first dot while the suffix comes from the last, so a taken "a.b.jpg"
    // becomes "a(1).jpg". A name without a dot, or with its first dot in front, stays whole and
    // gets no suffix after the number: ".x" becomes ".x(1)".
    const int firstDot = fileName.indexOf(QLatin1Char('.'));
    const QString name = firstDot <= 0 ? fileName : fileName.left(firstDot);
    const QString suffix = info.suffix();
    for (int n = 1;; ++n) {
        QString candidate = info.path() + QLatin1Char('/') + name + QLatin1Char('(') + QString::number(n)
                            + QLatin1Char(')');
        if (!suffix.isEmpty() && firstDot > 0)
            candidate += QLatin1Char('.') + suffix;
        if (!taken(candidate))
            return candidate;
    }
}

QVector<Copy> plan(const QVariantMap &command, const QStringList &sources,
                   const std::function<QString(const QString &)> &folderOf,
                   const std::function<bool(const QString &)> &exists)
{
    const QString serial = command.value(QStringLiteral("serialNum")).toString();
    const QString connector = command.value(QStringLiteral("connector")).toString();
    // Compared as the file system names them: clean absolute paths.
    const auto key = [](const QString &path) { return QFileInfo(path).absoluteFilePath(); };
    // All sources go in before a target is chosen, so an early image cannot take the name of a
    // later source that has yet to be copied.
    QSet<QString> taken;
    for (const QString &source : sources)
        taken.insert(key(source));
    QVector<Copy> copies;
    copies.reserve(sources.size());
    for (int i = 0; i < sources.size(); ++i) {
        Copy copy;
        copy.index = i;
        copy.source = sources.at(i);
        QString target = targetPath(folderOf(copy.source), baseName(command, copy.source), connector,
                                    numberText(serial, i), copy.source);
        // The second test catches two spellings of one path; either match leaves copy.target
        // empty.
        if (target != copy.source && key(target) != key(copy.source)) {
            if (taken.contains(key(target))) {
                // With sources /p/x.jpg and /p/a1.jpg, base "a", no connector and number "1", the
                // first target a1.jpg is a source and becomes a1(1).jpg if that is free. The disk
                // counts in this search but not in the test above it.
                target = uniqueName(target, [&](const QString &p) { return taken.contains(key(p)) || exists(p); });
            }
            taken.insert(key(target));
            copy.target = target;
        }
        copies.append(copy);
    }
    return copies;
}

QStringList existingTargets(const QVariantMap &command, const QStringList &sources,
                            const std::function<QString(const QString &)> &folderOf)
{
    const auto exists = [](const QString &path) { return QFileInfo::exists(path); };
    QStringList found;
    for (const Copy &copy : plan(command, sources, folderOf, exists)) {
        if (!copy.target.isEmpty() && exists(copy.target))
            found << copy.target;
    }
    return found;
}

QString refusal(const QVariantMap &command)
{
    CKVTranslator *tr = CKVTranslator::GetInstance();
    const auto refusedIn = [&](const QString &text, bool connector) -> QString {
        const QChar c = refusedCharacter(text, connector);
        if (c.isNull())
            return QString();
        // A blank or control character would show as nothing between quotes, so a word stands in
        // for it.
        const QString shown = c.isSpace() || c.category() == QChar::Other_Control
                                  ? tr->getString(QStringLiteral("IDS_BATCH_NAME_BLANK"), QStringLiteral("a blank"))
                                  : QStringLiteral("\u201c") + c + QStringLiteral("\u201d");
        return tr->getString(QStringLiteral("IDS_BATCH_NAME_REFUSED_CHAR"),
                             QStringLiteral("A file name cannot contain %1."))
            .arg(shown);
    };
    // With "idKeepOriName" baseName does not read "fileName", so what it holds is not checked.
    if (!command.value(QStringLiteral("idKeepOriName")).toBool()) {
        const QString text = refusedIn(command.value(QStringLiteral("fileName")).toString(), false);
        if (!text.isEmpty())
            return text;
    }
    const QString text = refusedIn(command.value(QStringLiteral("connector")).toString(), true);
    if (!text.isEmpty())
        return text;
    if (!validSerial(command.value(QStringLiteral("serialNum")).toString()))
        return tr->getString(QStringLiteral("IDS_BATCH_SERIAL_INVALID"),
                             QStringLiteral("The starting number takes up to six digits."));
    return QString();
}

} // namespace BatchRename
