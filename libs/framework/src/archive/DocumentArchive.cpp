#include "DocumentArchive.h"

#include "NativeArchiveReader.h"
#include "NativeArchiveWriter.h"

#include "Document.h"
#include "ObjectTransfer.h"
#include "Page.h"

#include "framework/BoundedStream.h"
#include "framework/DocumentPictures.h"
#include "framework/FramedRecord.h"
#include "framework/GuideManager.h"
#include "framework/IAppSetting.h"
#include "framework/IFramework.h"
#include "framework/IFrameworkNotify.h"
#include "framework/KVRootObject.h"
#include "framework/ObjectTypes.h"
#include "framework/PageBgProp.h"

#include <qimageex/QImageEx.h>

#include <QDataStream>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QHash>
#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QUuid>

namespace {

constexpr char kStateName[] = "kestrova-archive-state";

// What a page kept from its file that this build does not edit.
struct KeptPage
{
    QList<CArchiveChunk> unknownChunks;
    QVariantList channelRows;
    QList<QByteArray> channelRecords;
    QString penKey;
};

// The archive state of one document, a child of its notifier so it lives and
// dies with the document.
class ArchiveState : public QObject
{
public:
    explicit ArchiveState(QObject *parent) : QObject(parent)
    {
        setObjectName(QLatin1String(kStateName));
    }

    QSharedPointer<CArchiveResourceStore> resources = QSharedPointer<CArchiveResourceStore>::create();
    // Decodes the pictures of `resources`; replaced together with it.
    CDocumentPictures *pictures = nullptr;
    CArchivePassThrough passThrough;
    QList<CArchiveChunk> unknownChunks;
    // The file's "preview_01.jpg", and the page it shows.
    QByteArray previewFile;
    QString previewPageGuid;
    QHash<QString, KeptPage> pages; // by page GUID
};

// Asked for by every picture object made or copied: the last document's state
// is kept. It is a child of its document's notifier and goes with it, which
// the guarded pointer sees; another document's notifier is another parent.
ArchiveState &stateOf(CDocument *doc)
{
    QObject *owner = doc->getNotifier();
    static thread_local QPointer<ArchiveState> last;
    if (last && last->parent() == owner)
        return *last;
    auto *state = static_cast<ArchiveState *>(owner->findChild<QObject *>(QLatin1String(kStateName),
                                                                          Qt::FindDirectChildrenOnly));
    last = state ? state : new ArchiveState(owner);
    return *last;
}

IFrameworkNotify *sink()
{
    IFramework *framework = GetFramework();
    return framework ? framework->getNotify() : nullptr;
}

QList<CPage *> pagesOf(CDocument *doc)
{
    QList<CPage *> pages;
    for (IKvPage *page : doc->pages()) {
        if (auto *cpage = dynamic_cast<CPage *>(page))
            pages.append(cpage);
    }
    return pages;
}

// --- document → value model ---------------------------------------------------------------

bool appendRecord(QList<QByteArray> &records, CKVRootObject *obj)
{
    const QByteArray bytes = FramedRecordIO::objectBytes(obj);
    if (bytes.isEmpty())
        return false;
    records.append(bytes);
    return true;
}

bool pageData(CPage *page, const KeptPage &kept, CArchivePageData &data)
{
    QByteArray background;
    {
        QDataStream stream(&background, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_5_15);
        page->getBackground().save(stream);
    }
    data.header = {{QStringLiteral("guid"), page->getGuid()},
                   {QStringLiteral("rect"), page->getRect()},
                   {QStringLiteral("sceneRect"), page->getScene()->sceneRect()},
                   {QStringLiteral("properties"), page->namedProperties()},
                   {QStringLiteral("background"), background},
                   {QStringLiteral("centre"), page->getCenterPoint()}};
    // Bottom to top, a group before its members, each object followed by its
    // masks; the clones programs made (and what they hold) live only while
    // they run.
    for (CKVRootObject *obj : page->getAllObjects()) {
        if (page->madeAsClone(obj))
            continue;
        if (!appendRecord(data.objectRecords, obj))
            return false;
        for (int kind : {0, 1}) {
            if (CKVRootObject *mask = obj->getMaskObject(kind); mask && !appendRecord(data.objectRecords, mask))
                return false;
        }
    }
    if (CKVRootObject *slice = page->getSliceObject()) {
        data.sliceRecord = FramedRecordIO::objectBytes(slice);
        if (data.sliceRecord.isEmpty())
            return false;
    }
    // The pen layer as drawn now; a layer read from the file but never shown
    // keeps its resource.
    data.penKey = kept.penKey;
    const QImage pen = page->penImage();
    auto *doc = dynamic_cast<CDocument *>(page->getDocument());
    if (!pen.isNull() && doc)
        data.penKey = CDocumentArchive::resources(doc).addImage(pen);
    // The page's own channels; a page that never had more than its colour
    // channels writes none.
    page->saveChannels(data.channelRows, data.channelRecords);
    if (data.channelRecords.isEmpty() && kept.channelRows.isEmpty()) {
        bool plain = true;
        for (const QVariant &row : qAsConst(data.channelRows)) {
            const QVariantMap map = row.toMap();
            plain = plain && map.value(QStringLiteral("channel_show")).toBool()
                && map.value(QStringLiteral("channel_selected")).toBool();
        }
        if (plain)
            data.channelRows.clear();
    }
    data.unknownChunks = kept.unknownChunks;
    return true;
}

// The page rendered into side × side at most: rendered at that size directly, so
// a large page never needs a full-size picture for its preview.
QImage fittedRender(CPage *page, int side)
{
    const QSizeF size = page->getSize();
    if (size.width() <= side && size.height() <= side)
        return page->renderImage(true, true);
    return page->thumbnail(QSize(side, side), true);
}

bool documentContent(CDocument *doc, const QString &path, CNativeArchiveContent &content)
{
    ArchiveState &state = stateOf(doc);
    CArchiveFormatInfo &info = content.info;
    info.kind = QFileInfo(path).suffix().toLower() == QLatin1String("qwt") ? QStringLiteral("template")
                                                                           : QStringLiteral("document");
    info.guid = doc->getGuid();
    IFramework *framework = GetFramework();
    if (IAppSetting *settings = framework ? framework->getAppSetting() : nullptr)
        info.writer = settings->getSoftWareVersion();
    info.pages = doc->getPageCount();
    info.width = doc->getSize().width();
    info.height = doc->getSize().height();
    info.dpi = doc->getDpi();
    info.colorMode = doc->getColorMode();
    if (CGuideManager *guides = doc->guideManager())
        info.guides = guides->toJson().toVariantList();

    // The original thumbnail travels as its own picture entry.
    QVariantMap properties = doc->properties();
    content.originalThumbnail = properties.take(QLatin1String(DocumentKey::OriginalThumbnail)).value<QImage>();
    content.data.header = {{QStringLiteral("guid"), doc->getGuid()},
                           {QStringLiteral("size"), doc->getSize()},
                           {QStringLiteral("dpi"), doc->getDpi()},
                           {QStringLiteral("colorMode"), doc->getColorMode()},
                           {QStringLiteral("initialColorMode"), doc->getInitialColorMode()},
                           {QStringLiteral("properties"), properties},
                           {QStringLiteral("currentPage"), doc->getCurrentPageIndex()}};
    for (CPage *page : pagesOf(doc)) {
        CArchivePageData data;
        if (!pageData(page, state.pages.value(page->getGuid()), data)) {
            qCWarning(lcArchive).noquote() << path << ": not saved: an object of page" << page->getGuid()
                                           << "could not be saved";
            return false;
        }
        content.data.pages.append(data);
        // An unchanged page keeps the thumbnail it came with: its pictures need no decoding for it.
        const QByteArray file = page->currentFileThumbnail();
        content.thumbnailFiles.append(file);
        content.thumbnails.append(file.isEmpty() ? fittedRender(page, CNativeArchiveWriter::kThumbnailSide) : QImage());
    }
    content.data.unknownChunks = state.unknownChunks;
    if (CPage *first = pagesOf(doc).value(0)) {
        if (!state.previewFile.isEmpty() && first->getGuid() == state.previewPageGuid
            && !first->currentFileThumbnail().isEmpty())
            content.previewFile = state.previewFile;
        else
            content.preview = fittedRender(first, CNativeArchiveWriter::kPreviewSide);
    }
    content.iccProfile = doc->getIccProfile();
    content.resources = state.resources;
    content.passThrough = state.passThrough;
    return true;
}

// --- value model → document -------------------------------------------------------------------

class Loader
{
public:
    Loader(CDocument *doc, const QString &path) : m_doc(doc), m_path(path) {}

    int detail() const { return m_detail; }
    void noteDetail(int detail) { m_detail = qMax(m_detail, detail); }

    // Sends one percentage; false when the sink asked to stop.
    static bool progress(int percent)
    {
        IFrameworkNotify *notify = sink();
        if (!notify)
            return true;
        bool goOn = true;
        notify->notify(NC_PROGRESS, qBound(0, percent, 100), &goOn, 0);
        return goOn;
    }

    CPage *newPage()
    {
        auto *page = dynamic_cast<CPage *>(m_doc->createPage(0));
        if (page)
            m_made.append(page);
        return page;
    }

    // Removes what this load added; the document is then as it was.
    void rollBack()
    {
        // Newest first: each is then found at the end of the page list.
        for (auto it = m_made.crbegin(); it != m_made.crend(); ++it)
            m_doc->removePage(m_doc->indexOfPage(*it));
        m_made.clear();
    }

    // Removes the pages the document had before, keeping the loaded ones.
    void commit()
    {
        for (CPage *page : pagesOf(m_doc)) {
            if (!m_made.contains(page))
                m_doc->removePage(m_doc->indexOfPage(page));
        }
    }

    // setSize moves every page rectangle: loaded pages get their own back.
    void restoreRects(const CArchiveDocumentData &data)
    {
        for (int i = 0; i < m_made.size() && i < data.pages.size(); ++i) {
            const QRectF rect = data.pages.at(i).header.value(QStringLiteral("rect")).toRectF();
            if (rect.isValid())
                m_made.at(i)->setRect(rect);
        }
    }

    void fillPage(CPage *page, const CArchivePageData &data, KeptPage &kept)
    {
        const QVariantMap &h = data.header;
        page->setGuid(h.value(QStringLiteral("guid")).toString());
        const QRectF rect = h.value(QStringLiteral("rect")).toRectF();
        if (rect.isValid())
            page->setRect(rect);
        const QRectF sceneRect = h.value(QStringLiteral("sceneRect")).toRectF();
        if (sceneRect.isValid())
            page->setSceneRect(sceneRect);
        const QVariantMap properties = h.value(QStringLiteral("properties")).toMap();
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            page->setNamedProperty(it.key(), it.value());
        const QByteArray background = h.value(QStringLiteral("background")).toByteArray();
        if (!background.isEmpty()) {
            QDataStream stream(background);
            stream.setVersion(QDataStream::Qt_5_15);
            CPageBgProp fill;
            if (fill.load(stream))
                page->setBackground(fill);
            else
                noteDetail(3);
        }
        if (h.contains(QStringLiteral("centre")))
            page->setCenterPoint(h.value(QStringLiteral("centre")).toPointF());

        {
            CPage::PlacingBatch batch(page);
            m_byGuid.clear();
            for (const QByteArray &bytes : data.objectRecords)
                placeRecord(page, bytes);
            m_byGuid.clear();
        }
        if (!data.sliceRecord.isEmpty()) {
            FramedRecord record;
            if (FramedRecordIO::fromBytes(data.sliceRecord, record) == FramedReadResult::Ok)
                page->setSliceObject(made(FramedRecordIO::createObject(record, page)));
            else
                noteDetail(3);
        }
        kept.unknownChunks = data.unknownChunks;
        kept.channelRows = data.channelRows;
        if (!data.channelRows.isEmpty() || !data.channelRecords.isEmpty())
            page->loadChannels(data.channelRows, data.channelRecords);
        kept.penKey = data.penKey;
        if (!data.penKey.isEmpty()) {
            QImage pen;
            if (CDocumentArchive::resources(m_doc).image(data.penKey, pen) == ArchiveError::None)
                page->setPenImage(pen);
        }
    }

private:
    CKVRootObject *made(CKVRootObject *obj)
    {
        if (FramedRecordIO::isPlaceholder(obj))
            noteDetail(2);
        return obj;
    }

    static int groupsAbove(CKVRootObject *obj)
    {
        int count = 0;
        for (CKVRootObject *at = obj->parentObject(); at && count <= ObjectTransfer::kMaxGroupDepth;
             at = at->parentObject())
            ++count;
        return count;
    }

    // Puts one object where its record says: in its parent, or on its body for a mask.
    void placeRecord(CPage *page, const QByteArray &bytes)
    {
        FramedRecord record;
        if (FramedRecordIO::fromBytes(bytes, record) != FramedReadResult::Ok) {
            noteDetail(3);
            return;
        }
        const FramedRecordHeader &h = record.header;
        CKVRootObject *obj = made(FramedRecordIO::createObject(record, page));
        m_byGuid.insert(guidKey(obj->getObjectGUID()), obj);
        if (h.role == RECORD_ROLE_PIXEL_MASK || h.role == RECORD_ROLE_VECTOR_MASK) {
            CKVRootObject *body = m_byGuid.value(guidKey(h.bodyGuid));
            // Only a mask is taken as one: a placeholder left by a damaged mask
            // record would be turned into a new mask, and itself be lost.
            if (!body || body == obj || !obj->isMaskObject() || !page->isOnPage(body)
                || !body->addMaskObject(obj, true, false)) {
                qCWarning(lcArchive).noquote() << m_path << ": a mask without its body was skipped";
                m_byGuid.remove(guidKey(obj->getObjectGUID()));
                obj->Release();
                noteDetail(3);
            }
            return;
        }
        CPage::Placement placement;
        if (!h.parentGuid.isEmpty()) {
            CKVRootObject *parent = m_byGuid.value(guidKey(h.parentGuid));
            if (parent && !page->isOnPage(parent))
                parent = nullptr;
            if (!parent) {
                noteDetail(3); // its group is gone: the object stays, on the page itself
            } else if (groupsAbove(parent) >= ObjectTransfer::kMaxGroupDepth) {
                qCWarning(lcArchive).noquote() << m_path << ": groups nested too deep; an object was put on the page";
                noteDetail(3);
            } else {
                placement.containerKey = parent->getObjectKey();
            }
        }
        page->placeObject(obj, placement);
    }

    // A GUID in one spelling, as the page's table keeps it.
    static QString guidKey(const QString &guid)
    {
        const QUuid uuid(guid);
        return uuid.isNull() ? guid : uuid.toString(QUuid::WithoutBraces).toLower();
    }

    CDocument *m_doc;
    QString m_path;
    QList<CPage *> m_made;
    // The objects of the page being filled, by GUID: a record's parent or body
    // is found without a search of the whole page when it names nothing.
    QHash<QString, CKVRootObject *> m_byGuid;
    int m_detail = 0;
};

// The sink may spend a while on each percentage (a progress page shown and
// polled): a load sends one at most every kGapMs, and never the same twice. The
// first always goes, so a sink can stop a load at once.
class ProgressPacer
{
public:
    static constexpr qint64 kGapMs = 100;

    bool operator()(int percent)
    {
        if (percent == m_last || (m_since.isValid() && m_since.elapsed() < kGapMs))
            return true;
        m_last = percent;
        m_since.start();
        return Loader::progress(percent);
    }

private:
    int m_last = -1;
    QElapsedTimer m_since;
};

bool importPicture(Loader &loader, const QImage &picture)
{
    CPage *page = loader.newPage();
    IFramework *framework = GetFramework();
    CKVRootObject *obj = page && framework ? framework->createImageObject(OT_IMAGE, picture, -1, true, page) : nullptr;
    if (!obj)
        return false;
    page->setRect(QRectF(QPointF(0, 0), picture.size()));
    return page->addObject(obj, QPointF(0, 0), false, false);
}

void applyHeader(CDocument *doc, const CNativeArchiveContent &content, bool useIdentity)
{
    const QVariantMap &h = content.data.header;
    if (useIdentity)
        doc->setIdentity(content.info.identity());
    const QSizeF size = h.value(QStringLiteral("size")).toSizeF();
    if (size.isValid() && !size.isEmpty())
        doc->setSize(size);
    const int dpi = h.value(QStringLiteral("dpi"), content.info.dpi).toInt();
    if (dpi > 0)
        doc->setDpi(dpi);
    doc->setColorMode(h.value(QStringLiteral("colorMode"), content.info.colorMode).toInt());
    doc->setInitialColorMode(h.value(QStringLiteral("initialColorMode"), doc->getColorMode()).toInt());
    const QVariantMap properties = h.value(QStringLiteral("properties")).toMap();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        doc->setProperty(it.key(), it.value());
    if (!content.originalThumbnail.isNull())
        doc->setProperty(QLatin1String(DocumentKey::OriginalThumbnail), content.originalThumbnail);
    doc->setIccProfile(content.iccProfile);
    if (CGuideManager *guides = doc->guideManager())
        guides->fromJson(QJsonArray::fromVariantList(content.info.guides));
}

} // namespace

CDocumentPictures *CDocumentPictures::of(IDocument *doc)
{
    auto *cdoc = dynamic_cast<CDocument *>(doc);
    if (!cdoc)
        return nullptr;
    ArchiveState &state = stateOf(cdoc);
    if (!state.pictures) {
        state.pictures = new CDocumentPictures(state.resources, &state);
        state.pictures->start(QString());
    }
    return state.pictures;
}

bool CDocumentArchive::isNativeSavePath(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("qwd") || suffix == QLatin1String("qwt");
}

bool CDocumentArchive::isNativeLoadPath(const QString &path)
{
    return isNativeSavePath(path) || CNativeArchiveReader::isOldNativeType(path)
        || CNativeArchiveReader::isUnpackedForm(path);
}

CArchiveResourceStore &CDocumentArchive::resources(CDocument *doc)
{
    return *stateOf(doc).resources;
}

int CDocumentArchive::save(CDocument *doc, const QString &path)
{
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir() || !folder.isWritable()) {
        qCWarning(lcArchive).noquote() << path << ": not saved: the folder cannot be written";
        return -1;
    }
    CNativeArchiveContent content;
    if (!documentContent(doc, path, content))
        return 0;
    // The objects' new pictures, all at once rather than one after the other in the writer.
    content.resources->encodePending();
    if (CNativeArchiveWriter::write(path, content) != ArchiveError::None)
        return 0;
    doc->setInitialColorMode(doc->getColorMode());
    return 1;
}

bool CDocumentArchive::load(CDocument *doc, const QString &path, bool useIdentity, int &detail, QImageEx &picture)
{
    IFrameworkNotify *notify = sink();
    if (notify)
        notify->notify(NC_PROGRESS, PROGRESS_OPEN, nullptr, 0);
    // Every way out sends exactly one closing notice.
    auto finish = [&](bool ok) {
        if (IFrameworkNotify *end = sink())
            end->notify(NC_PROGRESS, ok ? PROGRESS_DONE : PROGRESS_CLOSE, nullptr, 0);
        return ok;
    };

    // Every picture decoded for this file, from its thumbnail to the objects'
    // pixels and backgrounds, comes out of one budget, sized by the file and,
    // once they are known, its pages.
    const qint64 fileBytes = QFileInfo(path).size();
    BoundedStream::PictureBudget pictures(BoundedStream::documentPictureBudget(fileBytes, 0));
    CNativeArchiveContent content;
    int readDetail = 0;
    // Reading takes the first 60 percent, building the pages the rest.
    ProgressPacer pacer;
    const auto readProgress = [&pacer](int percent) { return pacer(percent * 6 / 10); };
    const ArchiveError error = CNativeArchiveReader::read(path, content, readDetail, readProgress);
    if (error != ArchiveError::None) {
        detail = error == ArchiveError::FileNotFound ? 0 : 1;
        return finish(false);
    }

    if (content.data.pages.size() > kMaxPages) {
        qCWarning(lcArchive).noquote() << path << ": not opened: it has" << content.data.pages.size()
                                       << "pages, more than" << kMaxPages;
        detail = 1;
        return finish(false);
    }
    qint64 records = 0;
    for (const CArchivePageData &page : content.data.pages) {
        records += page.objectRecords.size();
        if (page.objectRecords.size() > kMaxPageRecords || records > kMaxRecords) {
            qCWarning(lcArchive).noquote() << path << ": not opened: it has more than" << kMaxPageRecords
                                           << "objects on a page or" << kMaxRecords << "in all";
            detail = 1;
            return finish(false);
        }
    }
    // Records of kinds that cannot be made are counted, and logged once a kind.
    FramedRecordIO::PlaceholderLog placeholders;
    qint64 pagePixels = 0;
    for (const CArchivePageData &page : content.data.pages) {
        const QRectF rect = page.header.value(QStringLiteral("rect")).toRectF();
        if (rect.isValid() && rect.width() < 1e6 && rect.height() < 1e6)
            pagePixels += qint64(rect.width()) * qint64(rect.height());
    }
    pictures.setLimit(BoundedStream::documentPictureBudget(fileBytes, pagePixels));
    Loader loader(doc, path);
    const int wasLoading = doc->isLoading();
    doc->setLoading(1);
    ArchiveState &state = stateOf(doc);
    // The objects read their pictures from the document's store while they
    // load: the file's store is the document's from here on, unless the load fails.
    const QSharedPointer<CArchiveResourceStore> previousResources = state.resources;
    CDocumentPictures *previousPictures = state.pictures;
    state.resources = content.resources;
    // Objects read now keep their pictures' keys; the workers begin once the pages are built.
    state.pictures = new CDocumentPictures(content.resources, &state);
    QHash<QString, KeptPage> kept;
    bool ok = true;
    if (content.data.isPictureOnly()) {
        ok = importPicture(loader, content.data.importedPicture);
        if (ok) {
            doc->setSize(content.data.importedPicture.size());
            picture = QImageEx(content.data.importedPicture);
        }
        loader.noteDetail(readDetail);
    } else {
        const int count = content.data.pages.size();
        for (int i = 0; ok && i < count; ++i) {
            CPage *page = loader.newPage();
            ok = page != nullptr;
            if (ok) {
                KeptPage pageKept;
                loader.fillPage(page, content.data.pages.at(i), pageKept);
                page->setFileThumbnail(content.thumbnailFiles.value(i));
                kept.insert(page->getGuid(), pageKept);
                ok = !pictures.exceeded() && pacer(60 + 40 * (i + 1) / qMax(1, count));
            }
        }
        if (pictures.exceeded())
            qCWarning(lcArchive).noquote() << path << ": not opened: its pictures together exceed"
                                           << pictures.limit() << "bytes, the most a file of" << fileBytes
                                           << "bytes and its pages may take";
        // A document always has a page.
        ok = ok && (count > 0 || loader.newPage());
    }
    if (!ok) {
        loader.rollBack();
        delete state.pictures;
        state.pictures = previousPictures;
        state.resources = previousResources;
        doc->setLoading(wasLoading);
        detail = 1;
        return finish(false);
    }

    loader.commit();
    delete previousPictures;
    if (!content.data.isPictureOnly()) {
        applyHeader(doc, content, useIdentity);
        loader.restoreRects(content.data);
    }
    state.passThrough = content.passThrough;
    state.unknownChunks = content.data.unknownChunks;
    CPage *firstPage = pagesOf(doc).value(0);
    state.previewFile = firstPage && !content.data.isPictureOnly() ? content.previewFile : QByteArray();
    state.previewPageGuid = firstPage ? firstPage->getGuid() : QString();
    state.pages = kept;
    doc->setPath(path);
    doc->setModified(false);
    doc->setLoading(wasLoading);
    const int current = content.data.header.value(QStringLiteral("currentPage")).toInt();
    doc->setCurrentPageIndex(qBound(0, current, doc->getPageCount() - 1), true);
    IKvPage *first = doc->getCurrentPage();
    state.pictures->start(first ? first->getGuid() : QString());
    detail = loader.detail();
    return finish(true);
}
