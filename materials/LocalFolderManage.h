#pragma once

#include <QString>
#include <QThread>

#include <atomic>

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
    // The next report of a newly completed entry goes out as a whole-list report.
    void setRefreshList() { m_refresh = true; }

protected:
    void run() override;
    // True once after setRefreshList.
    bool takeRefresh() { return m_refresh.exchange(false); }

private:
    QString m_folder;
    std::atomic<bool> m_refresh{false};
};
