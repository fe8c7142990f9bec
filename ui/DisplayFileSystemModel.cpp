/*
 * Extends Qt's file system model with ready-made display texts for file browsers written in QML. A
 * view finds a role's number through roleNames and asks data for it; data builds the text from the
 * file's QFileInfo at each call and hands other roles to the base class. Nothing is cached here.
 */
#include "ui/DisplayFileSystemModel.h"

#include <QDateTime>
#include <QLocale>
#include <QUrl>

DisplayFileSystemModel::DisplayFileSystemModel(QObject *parent)
    : QFileSystemModel(parent)
{
}

QString DisplayFileSystemModel::sizeText(qint64 bytes)
{
    // Both limits are exclusive and the division drops the remainder: 10240 bytes stay "10240",
    // 10241 become "10K", 10485760 become "10240K" and one byte more gives "10M".
    if (bytes > 10485760)
        return QString::number(bytes / 1048576) + QLatin1Char('M');
    if (bytes > 10240)
        return QString::number(bytes / 1024) + QLatin1Char('K');
    return QString::number(bytes);
}

QVariant DisplayFileSystemModel::data(const QModelIndex &index, int role) const
{
    // The four extra roles have consecutive numbers, so a range check is enough. A role added to
    // the enum must stay between SizeRole and UrlStringRole and get its own case, or it would end
    // in the URL branch.
    if (!index.isValid() || role < SizeRole || role > UrlStringRole)
        return QFileSystemModel::data(index, role);
    const QFileInfo info = fileInfo(index);
    switch (role) {
    case SizeRole:
        return info.isDir() ? QString() : sizeText(info.size());
    case DisplayableFilePermissionsRole: {
        QString text = QStringLiteral("----------");
        // The link test comes first because isDir() follows links and would mark a link to a
        // folder with 'd'.
        if (info.isSymLink())
            text[0] = QLatin1Char('l');
        else if (info.isDir())
            text[0] = QLatin1Char('d');
        const QFile::Permissions permissions = info.permissions();
        // The owner's bits: the caller's own access rights would show a
        // superuser every folder as searchable.
        const QFile::Permission bits[9] = {QFile::ReadOwner, QFile::WriteOwner, QFile::ExeOwner,
                                           QFile::ReadGroup, QFile::WriteGroup, QFile::ExeGroup,
                                           QFile::ReadOther, QFile::WriteOther, QFile::ExeOther};
        const char letters[3] = {'r', 'w', 'x'};
        for (int i = 0; i < 9; ++i) {
            // Position 0 holds the type, so bit i goes to i + 1. For i = 5, the group's execute
            // bit, that is position 6 with letters[2], an 'x'.
            if (permissions & bits[i])
                text[i + 1] = QLatin1Char(letters[i % 3]);
        }
        return text;
    }
    case LastModifiedRole:
        return QLocale::system().toString(info.lastModified(), QLocale::ShortFormat);
    default:
        return QUrl::fromLocalFile(QFileInfo(filePath(index)).absoluteFilePath()).toString();
    }
}

QHash<int, QByteArray> DisplayFileSystemModel::roleNames() const
{
    // Starting from the base names keeps the standard roles, such as the file name, usable in QML.
    QHash<int, QByteArray> names = QFileSystemModel::roleNames();
    names.insert(SizeRole, "size");
    names.insert(DisplayableFilePermissionsRole, "displayableFilePermissions");
    names.insert(LastModifiedRole, "lastModified");
    return names;
}
