#include "materials/LocalFolderManage.h"

#include "util/KVLog.h"

CLocalFolderManage::CLocalFolderManage(const QString &folder, QObject *parent)
    : QThread(parent)
    , m_folder(folder)
{
}

CLocalFolderManage::~CLocalFolderManage()
{
    stopManage();
}

QString CLocalFolderManage::folder() const
{
    return m_folder;
}

void CLocalFolderManage::stopManage()
{
    requestInterruption();
    wait();
}

void CLocalFolderManage::run()
{
    writeLog(QStringLiteral("folder scan is not available yet: ") + m_folder);
}
