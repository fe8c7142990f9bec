#pragma once

#include <QObject>
#include <QString>

class IPictureChooserHost;

// A picture file chosen for one purpose: inserted, filled with, handed to the
// collage or the layer-style texture panels; and the folder the picture
// browser starts in.
class CPictureChooserController : public QObject
{
    Q_OBJECT

public:
    explicit CPictureChooserController(IPictureChooserHost &host, QObject *parent = nullptr);

    // Asks for a file (several for "puzzleAdd") and hands it on by opType;
    // fillType "local_picture" fills with a local picture, else an online one.
    void openFileForAddPic(const QString &opType, const QString &fillType);
    // The folder of the browser's first picture, else its default folder.
    QString picturesFolder();

signals:
    void notifyOpenFileForAddPic(const QString &filePath, const QString &addType);
    void notifyPsdStyleTextureChanged(const QString &opType, const QString &filePath);

private:
    IPictureChooserHost &m_host;
};
