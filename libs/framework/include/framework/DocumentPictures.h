#pragma once

#include "framework/FrameworkGlobal.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QScopedPointer>
#include <QSharedPointer>
#include <QSize>
#include <QString>

class CArchiveResourceStore;
class IDocument;

// An object that waits for pictures of its document's image store.
class FRAMEWORK_EXPORT IPictureReceiver
{
public:
    // On the GUI thread. `image` is null when the picture's data turned out
    // damaged (`damaged` true); the log already holds one line about it.
    virtual void pictureArrived(const QString &key, const QImage &image, bool damaged) = 0;

protected:
    ~IPictureReceiver() = default;
};

// The pictures of one document's image store, decoded when they are first
// needed: objects read from a document keep only their picture's key and its
// header size, and a pool of workers decodes the pictures in the background,
// the current page's first. A worker only turns a key's PNG bytes into a
// QImage; the result reaches the waiting objects by a queued call on the GUI
// thread, looked up by object key, so an object destroyed meanwhile (or the
// whole document closed) takes nothing. Calls that need the pixels (renders,
// exports, the object's pictures) wait for them, decoding on the calling
// thread what no worker has started yet.
//
// Everything but the workers runs on the GUI thread.
class FRAMEWORK_EXPORT CDocumentPictures : public QObject
{
    Q_OBJECT

public:
    // The document's pictures; made on first use. Null without a document.
    static CDocumentPictures *of(IDocument *doc);

    explicit CDocumentPictures(const QSharedPointer<CArchiveResourceStore> &store, QObject *parent = nullptr);
    ~CDocumentPictures() override;

    // --- the store ------------------------------------------------------------------------------
    // Identifies the image store (unique in the process; a reload makes a new one).
    QString storeId() const;
    // Checks a stored picture by its header without decoding it: present, PNG,
    // at most 2^31 bytes of 32-bit pixels and admitted by the picture budget in
    // force (charged). False (logged) otherwise.
    bool admit(const QString &key, QSize &size) const;
    // The pixels when the store holds them undecoded-free (a picture added in
    // this session); false when they must be decoded.
    bool atHand(const QString &key, QImage &out) const;
    // Stores `pixels` and answers their key. `png`, when given, are the bytes
    // the pixels were decoded from unchanged: they are kept as the resource
    // instead of an encoding of the pixels.
    QString addPicture(const QImage &pixels, const QByteArray &png = QByteArray());

    // --- decoding -----------------------------------------------------------------------------
    // `objectKey` (on page `pageGuid`) waits for picture `key`.
    void request(const QString &key, const QString &objectKey, const QString &pageGuid, IPictureReceiver *receiver);
    // The object waits for nothing any more (gone, or its pixels were replaced).
    void forget(const QString &objectKey);
    // Moves the picture to the front of the queue (a view paints it).
    void prioritise(const QString &key);
    // Returns once the picture was handed to every object waiting for it.
    void await(const QString &key);
    // The same for every picture waited for on the page, in parallel.
    void awaitPage(const QString &pageGuid);
    // Pictures waited for and not yet handed over; on one page.
    int pendingCount() const;
    bool hasPendingOnPage(const QString &pageGuid) const;

    // Workers start once the document is built, with the current page's pictures.
    void start(const QString &firstPageGuid);

    // Test hooks. While held, a worker that took a picture waits before
    // decoding it (calls that need it decode it themselves). Process-wide.
    static void setWorkersHeld(bool held);
    // Pictures decoded from store bytes so far, process-wide.
    static qint64 decodeCount();
    // Pictures encoded to PNG by image stores so far, process-wide.
    static qint64 encodeCount();

signals:
    // Every picture waited for has been handed over.
    void allDelivered();

private:
    void kick();
    void work();
    // Posted by name from the workers: a functor made on a worker thread would be
    // handed to this thread inside Qt, where the thread checker cannot follow it.
    Q_INVOKABLE void deliverReady();
    void deliver(const QString &key, const QImage &image, bool damaged);

    struct Private;
    QScopedPointer<Private> d;
};

// Resource keys (IJsonUtil::getImageKey) worked out ahead: a picture that
// enters a document starts its key on a worker, so a save finds it ready
// instead of hashing every new picture one after the other. Thread-safe.
namespace ImageKeys {

FRAMEWORK_EXPORT void prefetch(const QImage &image);
// The key, from a prefetch of these very pixels (same QImage::cacheKey) when
// there was one, else computed here.
FRAMEWORK_EXPORT QString key(const QImage &image);
// Keys hashed so far, process-wide (a test hook).
FRAMEWORK_EXPORT qint64 hashCount();

} // namespace ImageKeys
