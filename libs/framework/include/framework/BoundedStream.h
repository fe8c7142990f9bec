#pragma once

#include "framework/FrameworkGlobal.h"

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QColor;
class QFont;
class QPen;
class QDataStream;

// Readers for untrusted streams (documents, the clipboard, undo snapshots) over
// in-memory devices. Every count and length is checked against the bytes left
// before anything is allocated; a failure sets ReadCorruptData (or ReadPastEnd)
// on the stream and answers false. The wire forms are Qt's own, so what Qt's
// operator<< wrote is read back unchanged.
namespace BoundedStream {

// Deepest nesting of maps and lists accepted.
constexpr int kMaxNesting = 64;

// Pixels of one decoded picture may take at most this many bytes (32-bit pixels).
constexpr qint64 kMaxPictureBytes = qint64(1) << 31;
// All pictures decoded while one document or one paste is read, together.
constexpr qint64 kMaxDocumentPictureBytes = qint64(1) << 32;
// A document's own budget (documentPictureBudget) is at least this.
constexpr qint64 kMinDocumentPictureBytes = qint64(1) << 29;

// The decoded bytes a document's pictures may take, from what the document
// is: 1024 times its file's size (flat pictures compress that well), or 16
// times its pages' pixels, at least kMinDocumentPictureBytes and at most
// kMaxDocumentPictureBytes. A file of a few kilobytes cannot claim gigabytes.
FRAMEWORK_EXPORT qint64 documentPictureBudget(qint64 fileBytes, qint64 pagePixels);

// The pictures decoded on this thread while it lives (a document load, a
// paste) share one budget of decoded bytes. Budgets nest; a picture is
// charged to every budget in force.
class FRAMEWORK_EXPORT PictureBudget
{
public:
    explicit PictureBudget(qint64 bytes = kMaxDocumentPictureBytes);
    ~PictureBudget();
    PictureBudget(const PictureBudget &) = delete;
    PictureBudget &operator=(const PictureBudget &) = delete;

    // True once a picture was refused because the budget was spent.
    bool exceeded() const { return m_exceeded; }
    qint64 used() const { return m_used; }
    qint64 limit() const { return m_limit; }
    // Once more is known of what is read (a document's pages), its limit may change.
    void setLimit(qint64 bytes) { m_limit = bytes; }

private:
    friend bool admitPicture(const QSize &size, QString *why);
    qint64 m_limit;
    qint64 m_used = 0;
    bool m_exceeded = false;
    PictureBudget *m_outer;
};

// The bytes of a picture of `size` in 32-bit pixels; 0 for a size that is not
// valid, the largest qint64 for one whose bytes it cannot hold (sides near
// 2^31 from a damaged header would overflow a plain product).
FRAMEWORK_EXPORT qint64 pictureBytes(const QSize &size);

// Checks a picture's size, taken from its header before any pixel is
// allocated, against the limit of one picture and the budgets in force on
// this thread, and charges it to them. false = do not decode; `why` says why.
FRAMEWORK_EXPORT bool admitPicture(const QSize &size, QString *why = nullptr);

// Bytes left between the device's position and its end; 0 without a device.
FRAMEWORK_EXPORT qint64 bytesLeft(const QDataStream &in);
// True when `count` elements of at least `minElementSize` bytes each can still
// follow; otherwise marks the stream corrupt.
FRAMEWORK_EXPORT bool checkCount(QDataStream &in, quint64 count, qint64 minElementSize);

FRAMEWORK_EXPORT bool readBytes(QDataStream &in, QByteArray &out);
// A QColor in Qt's stream form; a spec byte that names no spec is refused
// (Qt would keep it, and the colour would be undefined to use).
FRAMEWORK_EXPORT bool readColor(QDataStream &in, QColor &out);
FRAMEWORK_EXPORT bool readString(QDataStream &in, QString &out);
// A QPen and a QFont in Qt's stream form, walked with checked counts (the
// pen's brush and dash pattern, the font's family list and sizes) before Qt
// reads them.
FRAMEWORK_EXPORT bool readPen(QDataStream &in, QPen &out);
FRAMEWORK_EXPORT bool readFont(QDataStream &in, QFont &out);
// A QImage in Qt's stream form (a null marker, then PNG). The PNG's chunks are
// walked with checked lengths and its size admitted (admitPicture) before it is
// decoded from exactly its own bytes.
FRAMEWORK_EXPORT bool readImage(QDataStream &in, QImage &out);
// A QVariant in Qt's stream form. Maps, hashes, lists, string lists, strings and
// byte arrays, polygons, pens, brushes, fonts, dates and images are parsed or
// walked here with checked counts and values (a date-time's zone must be one
// the system knows; a picture passes admitPicture); other types are read by Qt
// only when their reader allocates nothing from an unchecked count and restores
// data only; of the registered value types only CPageBgProp (which checks its
// own counts) is taken; anything else is refused.
FRAMEWORK_EXPORT bool readVariant(QDataStream &in, QVariant &out);
// A QPainterPath in Qt's stream form. The element count is checked against the
// bytes left, and the elements must make a path (a move first, each curve
// followed by its two control points, finite coordinates, the current
// subpath's start among them) before Qt reads it.
FRAMEWORK_EXPORT bool readPainterPath(QDataStream &in, QPainterPath &out);
FRAMEWORK_EXPORT bool readVariantMap(QDataStream &in, QVariantMap &out);

} // namespace BoundedStream
