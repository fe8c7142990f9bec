#pragma once

#include <QFileSystemModel>

// The file browsers' model ("FileSystemModel" in QML). Besides the base
// model's roles it answers "size" (bytes, or whole K or M above 10 K and 10 M;
// empty for folders), "displayableFilePermissions" (the owner's, group's and
// others' rights, as "drwxr-x---"), "lastModified" (the locale's short date
// and time) and, without a name, the file's URL text.
class DisplayFileSystemModel : public QFileSystemModel
{
    Q_OBJECT

public:
    enum Roles {
        SizeRole = Qt::UserRole + 4,
        DisplayableFilePermissionsRole = Qt::UserRole + 5,
        LastModifiedRole = Qt::UserRole + 6,
        UrlStringRole = Qt::UserRole + 7,
    };

    explicit DisplayFileSystemModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The size text for a file of this many bytes.
    static QString sizeText(qint64 bytes);
};
