#pragma once

#include "kvobjects/KvObjectsGlobal.h"

#include <framework/BaseObject.h>

#include <QImage>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

class QIODevice;
class QTimer;

// The animated image (11300): an ordered list of costumes, each a name and a
// picture, of which one is shown. Block programs switch costumes, the costume
// panel edits them, all through the special properties 5001–5021 exchanged as
// Qt data streams (a request is read from where the stream stands, the stream
// is rewound there and the answer written in its place). An index that names
// no costume changes nothing and answers empty.
//
// Play settings ("idImagePlay", "idLoopCount", "idShiftInterval",
// "idAnimatedType") travel as settings JSON; a change is reported through
// notice 100, and every change of the costumes through notice 311. While it
// plays ("idImagePlay") it shows the next costume every frame interval, once
// through or over and over ("idLoopCount").
//
// Record (after base data): quint16 version 1, int32 current, the settings
// (bool play, bool loop, int32 interval ms, int32 kind, int32 loop count),
// uint32 count, then per costume its name and its picture: quint8 1 and the
// key of the document's image store, or quint8 2 and the picture in Qt's
// stream form when the object has no document.
class KVOBJECTS_EXPORT CKVAnimatedImage : public CBaseObject
{
    Q_OBJECT

public:
    using Costume = QPair<QString, QImage>;

    // Most costumes an object keeps, and the longest name.
    static constexpr int kMaxCostumes = 1000;
    static constexpr int kMaxNameLength = 256;
    // Thumbnails of the frame list fit this square.
    static constexpr int kThumbnailSize = 160;
    // A frame interval of 0 or less (a file without delays) counts as this.
    static constexpr int kDefaultIntervalMs = 100;
    // Decoded bytes all frames of one file may take together: 256 MiB holds
    // hundreds of costumes of a stage's size, and keeps a small file that
    // claims big frames from taking gigabytes while it is read.
    static constexpr qint64 kMaxFileFrameBytes = qint64(256) << 20;

    CKVAnimatedImage(int kind, bool isNew);
    ~CKVAnimatedImage() override;

    int costumeCount() const { return m_costumes.size(); }
    int currentIndex() const { return m_current; }
    QList<Costume> costumes() const { return m_costumes; }
    // Each costume's name with its picture (full when `full`, else its thumbnail).
    QList<Costume> pictures(bool full) const;
    int frameInterval() const { return m_intervalMs; }
    // How many times the costumes are shown in a row; 0 for ever.
    int loopCount() const { return m_loopCount; }
    int animatedKind() const { return m_kind; }
    bool isPlaying() const { return m_play; }
    bool isLooping() const { return m_loop; }
    // The costumes are being stepped through now.
    bool isStepping() const;

    // The frames of an animated file (GIF through Qt's image reader) or one
    // picture. A file that is truncated, has no frame, too many frames or
    // frames past the picture budget is refused: false, nothing changes.
    bool loadFromFile(const QString &path) override;
    bool loadFromImage(const QImage &image) override;

    bool GetSpecialProperty(int id, QDataStream &stream) override;
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override;
    using CBaseObject::SetSpecialProperty;
    bool GetSettingJson(QString &out) override;
    bool SetSettingJson(const QString &json, bool record, bool undo) override;

    bool save(QDataStream &stream) override;
    bool load(QDataStream &stream) override;
    QImage getImage() override;
    QSize getImageSize() override;
    bool isEmpty() override;
    void OnQPainterDraw(QPainter *painter) override;

    // The costumes of a file, as loadFromFile reads them; false (and `why`) when refused.
    static bool readFrames(const QString &path, QList<QImage> &frames, int &intervalMs, int &loopCount,
                           QString *why = nullptr);
    // The same from a device that can seek (its start is the file's start).
    static bool readFrames(QIODevice *device, QList<QImage> &frames, int &intervalMs, int &loopCount,
                           QString *why = nullptr);
    static QImage thumbnail(const QImage &picture);

private:
    bool replaceAll(const QList<Costume> &costumes, int intervalMs, int loopCount);
    int insertCostume(int at, const Costume &costume);
    QString freeName(const QString &wanted) const;
    void writeFrameList(QDataStream &stream) const;
    void costumesChanged();
    void reportSettings(const QList<QPair<QString, QJsonValue>> &changed);
    void updatePlayTimer();
    void playStep();
    void fitToPicture(const QImage &picture);

    QList<Costume> m_costumes;
    int m_current = -1;
    bool m_play = false;
    bool m_loop = true;
    int m_intervalMs = kDefaultIntervalMs;
    // -1 plain (neither a role nor a background) until a kind is chosen.
    int m_kind = -1;
    int m_loopCount = 0;
    QTimer *m_playTimer = nullptr;
};

// Every costume's name and picture (full pictures when `full`, else thumbnails);
// false when the object is no animated image.
KVOBJECTS_EXPORT bool animatedImage_GetAllThumbnail(CBaseObject *object, bool full,
                                                    QList<QPair<QString, QImage>> &out);
