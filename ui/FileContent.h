#pragma once

#include <QObject>
#include <QString>

// A text file's content for QML ("FileContentItem"). Seam: reading comes with
// the shared widgets; until then the name is kept and the content stays empty.
class FileContent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString content READ getContent)
    Q_PROPERTY(QString filename READ getFileName WRITE setFileName)

public:
    explicit FileContent(QObject *parent = nullptr);

    Q_INVOKABLE QString getContent();
    Q_INVOKABLE QString getFileName() const;

public slots:
    void setFileName(const QString &filename);
    void clearContent();

private:
    QString m_fileName;
};
