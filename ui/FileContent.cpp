#include "ui/FileContent.h"

#include "util/KVLog.h"

FileContent::FileContent(QObject *parent)
    : QObject(parent)
{
}

QString FileContent::getContent()
{
    if (!m_fileName.isEmpty())
        writeLog(QStringLiteral("file content not available yet: ") + m_fileName);
    return QString();
}

QString FileContent::getFileName() const
{
    return m_fileName;
}

void FileContent::setFileName(const QString &filename)
{
    m_fileName = filename;
}

void FileContent::clearContent()
{
}
