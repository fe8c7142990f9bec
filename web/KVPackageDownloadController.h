#pragma once

#include <QObject>

// Downloads optional feature packages on demand ("packageDownload" in QML).
// Nothing is downloaded yet.
class CKVPackageDownloadController : public QObject
{
    Q_OBJECT

public:
    explicit CKVPackageDownloadController(QObject *parent = nullptr);
};
