/*
 * Turns page objects into one block of bytes for the clipboard and back into objects on a page.
 * Copying gathers framed records, root positions and the stored pictures whose keys appear in the
 * records, and adds a rendered picture. Pasting decodes and checks the whole block first, then
 * fills the target document's picture store, rebuilds the objects from their records and adds them
 * inside one undo macro. That order matters, since the objects look up their pictures while
 * loading. A refusal before the macro gives up the whole paste, and the reason is logged.
 */
#include "ObjectClipboard.h"

#include "Document.h"
#include "ObjectTransfer.h"
#include "archive/ArchiveResourceStore.h"
#include "archive/DocumentArchive.h"

#include "framework/BoundedStream.h"
#include "framework/FramedRecord.h"
#include "framework/IKvPage.h"
#include "framework/KVRootObject.h"
#include "framework/UndoRedo.h"

#include <QClipboard>
#include <QDataStream>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>
#include <QUndoStack>

#include <algorithm>

Q_LOGGING_CATEGORY(lcClipboard, "vmc.framework.clipboard")

const char CObjectClipboard::kMimeType[] = "application/x-kestrova-objects";

namespace {

// quint32 magic "KVCL", quint16 version, QPointF origin (top-left of the copied
// objects on their page), quint32 n + n × QByteArray framed record, quint32 m +
// m × QPointF scene position of each top-level object, quint32 k + k ×
// (QString resource key, QByteArray PNG bytes).
constexpr quint32 kMagic = 0x4B56434C;
// decode accepts this number alone, so a change in the layout above needs a new one.
constexpr quint16 kVersion = 1;
constexpr char kPasteText[] = "IDS_ITEM_PASTE";

// The decoded form shared by encode and decode. rootPositions holds one entry per top-level
// object, in the order in which paste pairs them with the rebuilt roots.
struct ClipboardContent
{
    QPointF origin;
    ObjectTransfer::Package package;
    QList<QPair<QString, QByteArray>> resources;
};

// Null for a null page or a document that is not a CDocument. Copying then carries no stored
// pictures, and a paste that brings pictures is refused.
CArchiveResourceStore *storeOf(IKvPage *page)
{
    auto *doc = page ? dynamic_cast<CDocument *>(page->getDocument()) : nullptr;
    return doc ? &CDocumentArchive::resources(doc) : nullptr;
}

// The store's pictures a record names: image objects keep their pixels in the
// store and write the key into their payload as a QString.
QList<QPair<QString, QByteArray>> referencedResources(const QList<QByteArray> &records,
                                                      CArchiveResourceStore *store)
{
    QList<QPair<QString, QByteArray>> found;
    if (!store)
        return found;
    const QStringList keys = store->keys();
    for (const QString &key : keys) {
        // The key as QDataStream writes it: a 4-byte length, then UTF-16 in big-endian order. For
        // "ab" that is 00 00 00 04 00 61 00 62, of which 00 61 00 62 is searched for.
        QByteArray needle;
        {
            QDataStream out(&needle, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_5_15);
            out << key;
        }
        needle.remove(0, 4); // the length prefix: the key may sit inside a longer string
        // This is a plain byte search with no knowledge of the record's fields. A key that happens
        // to be part of another one also matches, which only adds a picture to the data.
        const bool named = std::any_of(records.cbegin(), records.cend(),
                                       [&needle](const QByteArray &r) { return r.contains(needle); });
        if (named) {
            const QByteArray png = store->png(key);
            if (!png.isEmpty())
                found.append({key, png});
        }
    }
    return found;
}

// Writes the layout described at the top of the file, in the order decode reads it. A stream error
// gives an empty array, which mimeData takes as failure.
QByteArray encode(const ClipboardContent &content)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << kMagic << kVersion << content.origin;
    out << quint32(content.package.records.size());
    for (const QByteArray &record : content.package.records)
        out << record;
    out << quint32(content.package.rootPositions.size());
    for (const QPointF &position : content.package.rootPositions)
        out << position;
    out << quint32(content.resources.size());
    for (const auto &resource : content.resources)
        out << resource.first << resource.second;
    return out.status() == QDataStream::Ok ? bytes : QByteArray();
}

bool isFinitePoint(const QPointF &point)
{
    return qIsFinite(point.x()) && qIsFinite(point.y());
}

// Reads everything before anything is made; false (with the reason) on any damage.
bool decode(const QByteArray &bytes, ClipboardContent &content, QString &reason)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version >> content.origin;
    // The magic is tested before the version, so foreign bytes are reported as such and not as an
    // unknown version.
    if (in.status() != QDataStream::Ok || magic != kMagic) {
        reason = QStringLiteral("not object data");
        return false;
    }
    if (version != kVersion) {
        reason = QStringLiteral("unknown version %1").arg(version);
        return false;
    }
    if (!isFinitePoint(content.origin)) {
        reason = QStringLiteral("bad origin");
        return false;
    }
    quint32 count = 0;
    in >> count;
    // Four bytes is the least a record takes in the stream, its length prefix alone.
    if (in.status() != QDataStream::Ok || !BoundedStream::checkCount(in, count, 4)) {
        reason = QStringLiteral("bad record count");
        return false;
    }
    // A paste brings no more objects than one page of a document may hold.
    if (count > quint32(CDocumentArchive::kMaxPageRecords)) {
        reason = QStringLiteral("%1 records, more than the %2 a page may hold")
                     .arg(count)
                     .arg(CDocumentArchive::kMaxPageRecords);
        return false;
    }
    for (quint32 i = 0; i < count; ++i) {
        QByteArray record;
        FramedRecord parsed;
        // The record is parsed only to check its frame. The raw bytes are what is kept, and
        // rebuild gets those.
        if (!BoundedStream::readBytes(in, record)
            || FramedRecordIO::fromBytes(record, parsed) != FramedReadResult::Ok) {
            reason = QStringLiteral("record %1 is damaged").arg(i + 1);
            return false;
        }
        content.package.records.append(record);
    }
    in >> count;
    // A position is two doubles, 16 bytes.
    if (in.status() != QDataStream::Ok || !BoundedStream::checkCount(in, count, 16)) {
        reason = QStringLiteral("bad position count");
        return false;
    }
    for (quint32 i = 0; i < count; ++i) {
        QPointF position;
        in >> position;
        if (in.status() != QDataStream::Ok || !isFinitePoint(position)) {
            reason = QStringLiteral("bad position");
            return false;
        }
        content.package.rootPositions.append(position);
    }
    in >> count;
    // A resource takes at least 8 bytes: the length prefixes of its key and its picture.
    if (in.status() != QDataStream::Ok || !BoundedStream::checkCount(in, count, 8)) {
        reason = QStringLiteral("bad resource count");
        return false;
    }
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        QByteArray png;
        if (!BoundedStream::readString(in, key) || !BoundedStream::readBytes(in, png)) {
            reason = QStringLiteral("resource %1 is damaged").arg(i + 1);
            return false;
        }
        content.resources.append({key, png});
    }
    // Leftover bytes mean the counts do not describe the data, so the whole block is refused.
    if (!in.atEnd()) {
        reason = QStringLiteral("trailing bytes");
        return false;
    }
    return true;
}

// Gives up rebuilt objects that have not been added to a page.
void releaseAll(const QList<CKVRootObject *> &objs)
{
    for (CKVRootObject *obj : objs)
        obj->Release();
}

} // namespace

// Collects the records first, then finds the page, renders the picture, settles the origin and
// encodes. The caller owns the result; copy passes it on to the clipboard, which takes ownership.
QMimeData *CObjectClipboard::mimeData(const QList<CKVRootObject *> &objs)
{
    ClipboardContent content;
    if (!ObjectTransfer::collect(objs, content.package) || content.package.records.isEmpty())
        return nullptr;
    IKvPage *page = nullptr;
    QList<CKVRootObject *> roots;
    // The first object that is on a page decides which page renders the picture and supplies the
    // store. Null entries and objects without a page are not rendered.
    for (CKVRootObject *obj : objs) {
        if (obj && obj->getBelongPage()) {
            page = page ? page : obj->getBelongPage();
            roots.append(obj);
        }
    }
    QImage picture;
    QRect pictureRect;
    if (page)
        picture = page->renderObjects(QColor(), 0, roots, {}, pictureRect, false);
    if (!picture.isNull()) {
        // The rendered area gives the top-left corner as seen. Without a picture the corner is the
        // smallest x and smallest y of the root positions: (10, 50) and (30, 20) give (10, 20).
        content.origin = pictureRect.topLeft();
    } else if (!content.package.rootPositions.isEmpty()) {
        content.origin = content.package.rootPositions.first();
        for (const QPointF &p : qAsConst(content.package.rootPositions))
            content.origin = QPointF(qMin(content.origin.x(), p.x()), qMin(content.origin.y(), p.y()));
    }
    content.resources = referencedResources(content.package.records, storeOf(page));
    const QByteArray bytes = encode(content);
    if (bytes.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(QLatin1String(kMimeType), bytes);
    if (!picture.isNull())
        data->setImageData(picture);
    return data;
}

// When nothing can be encoded, the clipboard keeps what it held.
bool CObjectClipboard::copy(const QList<CKVRootObject *> &objs)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    QMimeData *data = clipboard ? mimeData(objs) : nullptr;
    if (!data)
        return false;
    clipboard->setMimeData(data);
    return true;
}

int CObjectClipboard::paste(const QMimeData *data, IKvPage *page, const QPointF &pos,
                            QList<CKVRootObject *> &out)
{
    out.clear();
    if (!data || !page || !data->hasFormat(QLatin1String(kMimeType)))
        return 0;
    ClipboardContent content;
    QString reason;
    if (!decode(data->data(QLatin1String(kMimeType)), content, reason)) {
        qCWarning(lcClipboard).noquote() << "nothing pasted: clipboard object data:" << reason;
        return 0;
    }
    // The pictures go into the target document first: the objects read them while loading.
    CArchiveResourceStore *store = storeOf(page);
    // A refused picture ends the paste before a single object is built.
    for (const auto &resource : qAsConst(content.resources)) {
        if (!store || !store->addPng(resource.first, resource.second)) {
            qCWarning(lcClipboard).noquote() << "nothing pasted: clipboard picture" << resource.first
                                             << "refused";
            return 0;
        }
    }
    int skipped = 0;
    // The pasted objects' pictures, together, get the budget of a document of
    // the clipboard data's size on the target page: a few kilobytes of data
    // cannot claim gigabytes of pixels.
    const qint64 dataBytes = data->data(QLatin1String(kMimeType)).size();
    const QSizeF pageSize = page->getSize();
    // Sides under 1e6 keep the product below 1e12, well inside qint64. An invalid, larger or NaN
    // size counts as 0 pixels. A page of 800 x 600 counts as 480000.
    const qint64 pagePixels = pageSize.isValid() && pageSize.width() < 1e6 && pageSize.height() < 1e6
        ? qint64(pageSize.width()) * qint64(pageSize.height())
        : 0;
    // rebuild is not handed this budget, so it has to exist before that call and is asked
    // afterwards whether it was exceeded.
    BoundedStream::PictureBudget pictures(BoundedStream::documentPictureBudget(dataBytes, pagePixels));
    const QList<CKVRootObject *> roots = ObjectTransfer::rebuild(content.package.records, page, skipped);
    if (pictures.exceeded()) {
        qCWarning(lcClipboard).noquote() << "nothing pasted: the pictures together exceed" << pictures.limit()
                                         << "bytes, the most" << dataBytes << "bytes of object data may take";
        releaseAll(roots);
        return 0;
    }
    // Positions are matched to roots by index, so with unequal counts objects could land in
    // another object's place.
    if (roots.size() != content.package.rootPositions.size()) {
        qCWarning(lcClipboard).noquote() << "nothing pasted: clipboard object data: positions do not match";
        releaseAll(roots);
        return 0;
    }
    if (skipped > 0)
        qCWarning(lcClipboard).noquote() << skipped << "pasted record(s) could not be placed and were left out";

    // With origin (10, 20) and `pos` (110, 70) the shift is (100, 50), so a root copied at (30,
    // 20) lands at (130, 70). One shift for all roots keeps their distances.
    const QPointF shift = isFinitePoint(pos) ? pos - content.origin : QPointF();
    // One step: on the active stack through the undo facade (groups, history
    // notices); on another page's stack as that stack's own macro.
    QUndoStack *stack = page->undoStack();
    CUndoRedo *undo = CUndoRedo::GetInstance();
    // Decided once, so the macro is closed through the same object that opened it.
    const bool active = undo->stack() == stack;
    const QString text = QString::fromLatin1(kPasteText);
    if (active)
        undo->beginMacro(text);
    else
        stack->beginMacro(text);
    // Only objects the page accepted enter `out`, so the selection and the returned count leave
    // out the others.
    for (int i = 0; i < roots.size(); ++i) {
        if (page->addObject(roots.at(i), content.package.rootPositions.at(i) + shift, true, false))
            out.append(roots.at(i));
    }
    if (active)
        undo->endMacro();
    else
        stack->endMacro();
    page->clearSelection();
    for (CKVRootObject *obj : qAsConst(out))
        page->selectObject(obj, true);
    return out.size();
}

// With no clipboard the null data makes the other overload clear `out` and return 0.
int CObjectClipboard::paste(IKvPage *page, const QPointF &pos, QList<CKVRootObject *> &out)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return paste(clipboard ? clipboard->mimeData() : nullptr, page, pos, out);
}
