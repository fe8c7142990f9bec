#pragma once

#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QRunnable>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <memory>

class ExifReader;
class ImageWrapper;
class QMovie;
class QSvgRenderer;

// The process-wide cache of decoded picture records, most recently used
// first: index 0 is the record last asked for, index 1 the one read ahead.
// GUI thread; the records themselves are filled on the global thread pool.
class Cache
{
public:
    static ImageWrapper *getImage(const QString &path);
    static void preReading(const QString &path);
    static ImageWrapper *takeImage(quint32 key);
    static ImageWrapper *createImage();
    static void setCacheValue(int value);
    static int cacheValue();
    static void trimCache();
    static void freeCache();
    static int capacity();
    static QList<ImageWrapper *> records();

private:
    static ImageWrapper *request(const QString &path, int position);
};

// One picture record: decoded on a worker (load), read on the GUI thread once
// it is ready. The worker writes every member and then the ready flag
// (release); the GUI thread reads the flag (acquire), and waits for it on the
// record's condition before it recycles or deletes a record.
class ImageWrapper : public QObject
{
    Q_OBJECT

public:
    ImageWrapper();
    ~ImageWrapper() override;

    void load(const QString &path);
    QImage currentImage() const;
    // The property text (HTML), kept until the picture changes.
    QString attribute();

    void releaseAnimation();
    void switchAnimationState();
    void nextAnimationFrame();
    void setAnimationPaused(bool paused);

    bool isReady() const { return m_ready.load(std::memory_order_acquire); }
    void waitReady() const;
    void markReady();
    void clearReady() { m_ready.store(false, std::memory_order_relaxed); }

    quint32 key() const { return m_key; }
    void setKey(quint32 key) { m_key = key; }
    QString path() const { return m_path; }
    QString format() const { return m_format; }
    int frameCount() const { return m_frameCount; }
    int iconIndex() const { return m_iconIndex; }
    int animationFlags() const { return m_animationFlags; }
    ExifReader *exifReader() const { return m_exif.get(); }

signals:
    void animationUpdated();
    void frameUpdated();

public slots:
    void updateSvgImage();

private:
    QImage decode(const QString &path);

    quint32 m_key = 0;
    std::atomic<bool> m_ready{false};
    mutable QMutex m_readyLock;
    mutable QWaitCondition m_readyCondition;
    QImage m_picture;
    QString m_path;
    QString m_format;
    int m_frameCount = 0;
    int m_iconIndex = 0;
    QString m_attribute;
    int m_animationFlags = 0;
    QMovie *m_movie = nullptr;
    QSvgRenderer *m_renderer = nullptr;
    std::unique_ptr<ExifReader> m_exif;
};

// Decodes one record on the global thread pool.
class Runnable : public QRunnable
{
public:
    Runnable(ImageWrapper *record, const QString &path, int unused = 0);
    void run() override;

private:
    ImageWrapper *m_record;
    QString m_path;
};
