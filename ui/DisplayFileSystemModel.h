#pragma once

#include <QFileSystemModel>

// The file browsers' model ("FileSystemModel" in QML). Seam: the size,
// permission and date roles come with the shared widgets; until then it
// answers the base model's roles only.
class DisplayFileSystemModel : public QFileSystemModel
{
    Q_OBJECT

public:
    explicit DisplayFileSystemModel(QObject *parent = nullptr);
};
