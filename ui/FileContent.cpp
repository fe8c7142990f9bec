/*
 * Opens the named file only when text is asked for and none is kept, so an empty or unreadable
 * file is tried again at each call.
 */
#include "ui/FileContent.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

FileContent::FileContent(QObject *parent)
    : QObject(parent)
{
}

FileContent::~FileContent()
{
    delete m_file;
}

QString FileContent::getContent()
{
    if (m_content.isEmpty() && m_file) {
        if (m_file->open(QIODevice::ReadOnly)) {
            QTextStream stream(m_file);
            // The codec must be set before readAll(), which would otherwise decode with the
            // locale's codec.
            stream.setCodec("UTF-8");
            m_content = stream.readAll();
            m_file->close();
        }
        if (m_content.isEmpty())
            qDebug() << "[Warning] FileContent: file" << m_fileName << "is empty";
    }
    return m_content;
}

QString FileContent::getFileName() const
{
    return m_fileName;
}

void FileContent::setFileName(const QString &filename)
{
    m_fileName = filename;
    delete m_file;
    m_file = new QFile(filename);
}

void FileContent::clearContent()
{
    m_content.clear();
}
