#pragma once

#include <QObject>
#include <QString>

class QFile;

// A text file's content for QML ("FileContentItem"). The file is read once, as
// UTF-8 (a byte-order mark is honoured; bytes that are not UTF-8 become
// replacement characters), and the text is kept until clearContent(), even
// when another file name is set meanwhile.
class FileContent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString content READ getContent)
    Q_PROPERTY(QString filename READ getFileName WRITE setFileName)

public:
    explicit FileContent(QObject *parent = nullptr);
    ~FileContent() override;

    // The kept text; read from the file when nothing is kept. Empty for a
    // missing or unreadable file.
    Q_INVOKABLE QString getContent();
    Q_INVOKABLE QString getFileName() const;

public slots:
    void setFileName(const QString &filename);
    void clearContent();

private:
    QFile *m_file = nullptr;
    QString m_content;
    QString m_fileName;
};
