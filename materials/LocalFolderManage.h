#pragma once

#include <QString>
#include <QThread>

// Scans one local picture folder for the picture browser. Scanning comes with
// the material library; until then the thread finds nothing and ends.
//
// Seam `CLocalFolderManage`, for Local folders: the scanner thread finds nothing (logged)
// and ends.
class CLocalFolderManage : public QThread
{
    Q_OBJECT

public:
    explicit CLocalFolderManage(const QString &folder, QObject *parent = nullptr);
    ~CLocalFolderManage() override;

    QString folder() const;
    // Asks the scan to stop and waits for the thread to end.
    void stopManage();

protected:
    void run() override;

private:
    QString m_folder;
};
