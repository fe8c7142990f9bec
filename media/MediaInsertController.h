#pragma once

#include <QObject>
#include <QString>

class CKVRootObject;
class IMediaInsertHost;

// Inserting sound, recorded sound, video, 3D models, animated images, flames
// and the bubble apparatus. The objects come from the object factory; a kind
// nothing creates yet, or a file that holds nothing the object can load, is
// told to the user and inserts nothing. The window forwards its media members
// here and answers through the host, which outlives the controller.
class CMediaInsertController : public QObject
{
    Q_OBJECT

public:
    explicit CMediaInsertController(IMediaInsertHost &host, QObject *parent = nullptr);

    // A media file (path or "file:" URL) of the type on the current page's
    // centre, selected; rememberFolder keeps its folder for the open dialogs.
    void insertMediaFile(int type, const QString &filePath, const QString &baseName, bool rememberFolder,
                         bool recorded);
    // The open dialog for the type, then insertMediaFile named after the
    // file's name before its first dot; nothing when cancelled.
    void askAndInsert(int type);
    void insertAnimatedImage(const QString &filePath);
    void insertFire(bool isCandle);
    void insertBubble();

private:
    void tellNotAvailable(int type, const QString &path);
    CKVRootObject *createMediaObject(int type, const QString &path);

    IMediaInsertHost &m_host;
};
