/*
 * Opens a PSD or PSB document, keeps what is known about it in one state object and answers
 * queries from there. Opening parses the front of the file and records where the layer, pattern
 * and composite data lie. The layer structure is parsed at first need, and a background job
 * decodes pixels into the same state, so methods that depend on its results wait for it first.
 * Closing replaces the state, and the layer records, layer images and masks handed out earlier go
 * with it.
 */
#include "zopsdutil/ZoPsdParser.h"

#include "codec/Thumbnail.h"
#include "io/BoundedReader.h"
#include "io/ByteSource.h"
#include "map/AdjustJsonMap.h"
#include "map/LayerChainBuilder.h"
#include "map/StyleJsonMap.h"
#include "map/TextRunMap.h"
#include "read/CompositeReader.h"
#include "read/DecodeJob.h"
#include "read/LayerSectionReader.h"
#include "read/PatternReader.h"
#include "read/ParserState.h"
#include "read/ResourceReader.h"

#include "qimageex/PsdLayerData.h"
#include "qimageex/QImageEx.h"

#include <QDir>
#include <QHash>
#include <QTemporaryFile>
#include <QThread>

#include <climits>

namespace {

constexpr int kPsdMaxSide = 30000;
constexpr int kPsbMaxSide = 300000;

// ZO_MODE_MULTICHANNEL_CMYK is refused here because it is not a stored mode: openSource derives it
// from the multichannel mode and the channel count.
bool isKnownMode(int mode)
{
    switch (mode) {
    case ZO_MODE_BITMAP:
    case ZO_MODE_GRAYSCALE:
    case ZO_MODE_INDEXED:
    case ZO_MODE_RGB:
    case ZO_MODE_CMYK:
    case ZO_MODE_MULTICHANNEL:
    case ZO_MODE_DUOTONE:
    case ZO_MODE_LAB:
        return true;
    default:
        return false;
    }
}

// Keys whose length is 8 bytes in PSB.
bool isWideKey(const QByteArray &key)
{
    // A length read with the wrong width would shift the walk in openSource, and the following
    // block headers would be misread.
    static const char *const keys[] = {"LMsk", "Lr16", "Lr32", "Layr", "Mt16", "Mt32", "Mtrn",
                                       "Alph", "FMsk", "lnk2", "FEid", "FXid", "PxSD"};
    for (const char *k : keys)
        if (key == k)
            return true;
    return false;
}

} // namespace

CZoPsdParser::CZoPsdParser() : d(new zopsd::ParserState) {}

CZoPsdParser::~CZoPsdParser()
{
    closePsd();
}

// Returns false so that a caller can record the error and leave in one statement.
bool CZoPsdParser::fail(int code, const QString &text)
{
    errorCode = code;
    d->errorText = text;
    return false;
}

void CZoPsdParser::closePsd()
{
    // The job writes into the state and into compositeImage: join it first.
    d->job.reset();
    delete compositeImage;
    compositeImage = nullptr;
    // The limits are carried over because openPsd and openPsdData close first; otherwise limits
    // set before opening would fall back to the defaults.
    const ZO_ReadLimits limits = d->limits;
    d.reset(new zopsd::ParserState);
    d->limits = limits;
}

bool CZoPsdParser::openPsd(const QString &path)
{
    closePsd();
    // closePsd leaves errorCode alone, so an error from the previous document has to be cleared
    // here.
    errorCode = ZO_OK;
    QString why;
    d->source = zopsd::ByteSource::openFile(path, &why);
    if (!d->source)
        return fail(ZO_ERR_OPEN, QStringLiteral("cannot open %1: %2").arg(path, why));
    return openSource(true);
}

bool CZoPsdParser::openPsdData(const QByteArray &bytes)
{
    closePsd();
    errorCode = ZO_OK;
    d->source = zopsd::ByteSource::fromData(bytes);
    return openSource(true);
}

// Reads the sections in file order with one bounded reader. Each section's length is compared with
// what remains before sub() cuts it out, so a section's own reader stays inside it and the outer
// reader continues at the next section.
bool CZoPsdParser::openSource(bool)
{
    using zopsd::BoundedReader;
    zopsd::ParserState &s = *d;
    const quint64 fileSize = s.source->size();
    BoundedReader file(s.source.get(), 0, fileSize);
    // Separates a failed read from a broken structure by the outer reader's status. The state is
    // retired before fail() stores the message, so the message is in place afterwards.
    auto broken = [&](const QString &what) {
        const bool io = file.status() == BoundedReader::IoFailure;
        s.retire();
        return fail(io ? ZO_ERR_IO : ZO_ERR_DAMAGED, what);
    };

    // Both reads come before the one test, so a file of fewer than six bytes is reported as a
    // wrong format, not as damaged.
    const QByteArray signature = file.bytes(4);
    const quint16 version = file.u16();
    if (!file.ok() || signature != "8BPS") {
        s.retire();
        return fail(ZO_ERR_FORMAT, QStringLiteral("not a Photoshop document (no 8BPS signature)"));
    }
    if (version != 1 && version != 2) {
        s.retire();
        return fail(ZO_ERR_FORMAT, QStringLiteral("unknown Photoshop document version %1").arg(version));
    }
    // Six reserved bytes lie between the version and the channel count.
    file.skip(6);
    ZO_PsdHeader h;
    h.version = version;
    h.channels = file.u16();
    // Height is stored before width.
    const quint32 height = file.u32();
    const quint32 width = file.u32();
    h.depth = file.u16();
    const int mode = file.u16();
    if (!file.ok())
        return broken(QStringLiteral("the file header is cut short"));
    // The sides are compared while still unsigned; narrowing them to int first could turn a huge
    // value negative and let it pass the upper bound.
    const quint32 maxSide = version == 2 ? kPsbMaxSide : kPsdMaxSide;
    if (width == 0 || height == 0 || width > maxSide || height > maxSide) {
        s.retire();
        return fail(ZO_ERR_DAMAGED, QStringLiteral("picture size %1 x %2 is outside 1..%3").arg(width).arg(height).arg(maxSide));
    }
    h.width = int(width);
    h.height = int(height);
    // The limit can only lower the maximum: setting maxChannels above 56 has no effect.
    if (h.channels < 1 || h.channels > qMin(56, d->limits.maxChannels)) {
        s.retire();
        return fail(ZO_ERR_UNSUPPORTED, QStringLiteral("unsupported channel count %1").arg(h.channels));
    }
    if (h.depth != 1 && h.depth != 8 && h.depth != 16 && h.depth != 32) {
        s.retire();
        return fail(ZO_ERR_UNSUPPORTED, QStringLiteral("unsupported depth %1").arg(h.depth));
    }
    // The middle test refuses both a bitmap that is not 1 bit deep and a 1-bit picture of any
    // other mode. The last one refuses files with fewer channels than the mode has colour planes.
    if (!isKnownMode(mode) || (mode == ZO_MODE_BITMAP) != (h.depth == 1) || h.channels < zopsd::colourPlanesOf(mode)) {
        s.retire();
        return fail(ZO_ERR_UNSUPPORTED,
                    QStringLiteral("unsupported colour mode %1 with %2 channels of depth %3").arg(mode).arg(h.channels).arg(h.depth));
    }
    // The stored mode is kept beside the derived one: a multichannel file of 5 channels has
    // fileColorMode 7 and header.colorMode 13, while one of 3 channels has 7 in both.
    s.fileColorMode = mode;
    h.colorMode = (mode == ZO_MODE_MULTICHANNEL && h.channels >= 4) ? ZO_MODE_MULTICHANNEL_CMYK : mode;
    s.header = h;

    // Colour-mode data: the palette of indexed pictures, skipped otherwise.
    const quint64 modeDataLength = file.u32();
    if (!file.ok() || modeDataLength > file.remaining())
        return broken(QStringLiteral("the colour-mode data is longer than the file"));
    BoundedReader modeData = file.sub(modeDataLength);
    // A palette is 256 entries for each of three channels, 768 bytes. Shorter data is passed over
    // without an error and leaves the palette unset.
    if (mode == ZO_MODE_INDEXED && modeDataLength >= 768) {
        s.palette = modeData.bytes(768);
        if (!modeData.ok())
            return broken(QStringLiteral("the palette cannot be read"));
    }

    const quint64 resourceLength = file.u32();
    if (!file.ok() || resourceLength > file.remaining())
        return broken(QStringLiteral("the image resources are longer than the file"));
    BoundedReader resources = file.sub(resourceLength);
    const int rc = zopsd::ResourceReader::read(resources, s);
    if (rc != ZO_OK) {
        // Copied before the state is retired, then stored again by fail(), so the resource
        // reader's message does not depend on what retire() keeps.
        const QString text = s.errorText;
        s.retire();
        return fail(rc, text);
    }

    // Layer and mask section: only its length and the layer count's sign are
    // needed now (and whether the merged transparency is marked).
    const quint64 layerLength = file.length(s.wide());
    if (!file.ok() || layerLength > file.remaining())
        return broken(QStringLiteral("the layer section is longer than the file"));
    BoundedReader layers = file.sub(layerLength);
    // An empty section is valid: the document then has no layer data and opening goes on to the
    // composite.
    if (layerLength > 0) {
        const quint64 infoLength = layers.length(s.wide());
        if (!layers.ok() || infoLength > layers.remaining())
            return broken(QStringLiteral("the layer information is longer than its section"));
        BoundedReader info = layers.sub(infoLength);
        // The range begins at the layer count, just after the length field.
        s.layerInfo = zopsd::FileRange{info.begin(), infoLength};
        // The count is signed: -3 means three layers, with the composite's first extra channel
        // holding the merged transparency.
        if (infoLength >= 2)
            s.layerCount = info.i16();
        const quint64 maskLength = layers.u32();
        if (layers.ok() && maskLength <= layers.remaining())
            layers.skip(maskLength);
        // Global additional information: a bounded walk over block headers.
        for (int blocks = 0; layers.ok() && layers.remaining() >= 12 && blocks < 256; ++blocks) {
            // Twelve bytes are the smallest block header: signature, key and a 4-byte length. An
            // unknown signature or an oversized length ends the walk without failing the open, so
            // what was found before it is kept.
            const QByteArray sig = layers.bytes(4);
            const QByteArray key = layers.bytes(4);
            if (!layers.ok() || (sig != "8BIM" && sig != "8B64"))
                break;
            const quint64 length = layers.length(s.wide() && isWideKey(key));
            if (!layers.ok() || length > layers.remaining())
                break;
            // Cutting the block out also moves the walk past it, whether or not its contents are
            // read below.
            BoundedReader block = layers.sub(length);
            if (key == "Mtrn" || key == "Mt16" || key == "Mt32")
                s.mergedTransparency = true;
            else if ((key == "Patt" || key == "Pat2" || key == "Pat3") && s.patternBlock.length == 0)
                s.patternBlock = zopsd::FileRange{block.begin(), length};
            else if ((key == "Lr16" || key == "Lr32") && s.layerCount == 0 && length >= 2) {
                // Documents of 16 and 32 bits keep their layers in such a block and leave the
                // ordinary layer information empty, hence the test for a count of 0. The block
                // starts directly with the count.
                s.layerInfoWide = zopsd::FileRange{block.begin(), length};
                s.layerCount = block.i16();
            }
        }
        if (layers.status() == BoundedReader::IoFailure)
            return broken(QStringLiteral("read failed in the layer section"));
    }
    // Everything after the layer section belongs to the composite; only its place is noted here.
    s.imageData = zopsd::FileRange{file.pos(), file.remaining()};
    // Set last, so getters that test it see the document only after all sections were accepted.
    s.open = true;
    return true;
}

const ZO_PsdHeader *CZoPsdParser::getPsdHeader() const
{
    // Points into the state, so it is valid only until the document is closed or another is
    // opened.
    return d->open ? &d->header : nullptr;
}

int CZoPsdParser::getPsdColorMode() const
{
    return d->open ? d->header.colorMode : -1;
}

QSize CZoPsdParser::getPsdSize() const
{
    return d->open ? QSize(d->header.width, d->header.height) : QSize();
}

QPointF CZoPsdParser::getResolution() const
{
    return d->open ? d->resources.resolution : QPointF(72.0, 72.0);
}

QByteArray CZoPsdParser::getIccProfile() const
{
    waitForJob(); // the job loads it too
    return d->open ? d->iccProfile() : QByteArray();
}

QList<ZO_GuideInfo> CZoPsdParser::getGuideLineInfo() const
{
    // Returned without waiting for the job, like the slices below: resources are read during
    // opening.
    return d->resources.guides;
}

ZO_SliceData CZoPsdParser::getSliceData() const
{
    return d->resources.slices;
}

bool CZoPsdParser::hasRealMergedData() const
{
    return d->resources.hasRealMergedData;
}

bool CZoPsdParser::readThumbnail(QImageEx &out)
{
    waitForJob();
    out = QImageEx();
    if (!d->open)
        return fail(ZO_ERR_OPEN, QStringLiteral("no document is open"));
    errorCode = ZO_OK;
    // Having no thumbnail is not an error: the result is false while errorCode stays ZO_OK, which
    // lets callers tell absence from a damaged one.
    if (d->resources.thumbnailId == 0)
        return false;
    const zopsd::FileRange range = d->resources.thumbnail;
    zopsd::BoundedReader block(d->source.get(), range.offset, range.offset + range.length);
    QImage image;
    QString why;
    // Resource 1033 is the older kind of thumbnail, stored in BGR order, so the decoder has to be
    // told which one it gets.
    const int rc = zopsd::Thumbnail::decode(block, d->resources.thumbnailId == 1033, d->limits.maxThumbnailSide,
                                            image, &why, &d->largestBuffer);
    if (rc != ZO_OK)
        return fail(rc, why);
    out = QImageEx(image);
    return true;
}

QStringList CZoPsdParser::getAlphaChannelNames() const
{
    waitForJob();
    if (!d->open)
        return QStringList();
    return zopsd::CompositeReader(*d, assumedIccProfile).extraChannelNames();
}

bool CZoPsdParser::readCompositImage(QImageEx &out)
{
    waitForJob();
    // Saved before out is overwritten; every path below puts the hook back, so the caller's image
    // keeps its progress callback even after a failure.
    const QImageEx::ProgressCallback hook = out.progressCallback();
    void *const context = out.progressContext();
    auto finish = [&](const QImage &image) {
        out = QImageEx(image);
        out.setProgressCallback(hook, context);
    };
    if (!d->open) {
        finish(QImage());
        return fail(ZO_ERR_OPEN, QStringLiteral("no document is open"));
    }
    errorCode = ZO_OK;
    // A composite the job has already decoded is copied instead of being decoded again.
    if (compositeImage && !compositeImage->isNull()) {
        QImageEx copy(*compositeImage);
        copy.setProgressCallback(hook, context);
        out = copy;
        return true;
    }
    QImage image;
    zopsd::CompositeReader reader(*d, assumedIccProfile);
    // Without a hook the answer is true, which keeps the reading going.
    const int rc = reader.read(image, [&](int percent) { return hook ? hook(context, percent) : true; });
    // A stop is not recorded as an error: the result is false with errorCode still ZO_OK, and only
    // the text tells what happened.
    if (rc == zopsd::CompositeReader::kStopped) {
        finish(QImage());
        d->errorText = QStringLiteral("reading the composite was stopped");
        return false;
    }
    if (rc != ZO_OK) {
        finish(QImage());
        return fail(rc, d->errorText);
    }
    finish(image);
    // The CMYK flag and the profile come after finish(), which replaces the whole image. Only RGB
    // and grayscale pictures get the file's profile attached here.
    const int mode = d->header.colorMode;
    const bool cmyk = mode == ZO_MODE_CMYK || mode == ZO_MODE_MULTICHANNEL_CMYK;
    out.setCmyk(cmyk);
    if (mode == ZO_MODE_RGB || mode == ZO_MODE_GRAYSCALE)
        out.setIccProfile(d->iccProfile());
    return true;
}

QString CZoPsdParser::errorText() const
{
    waitForJob();
    // Text can exist while errorCode is ZO_OK, for example after a stopped composite or a pattern
    // problem, and it is returned then too.
    return errorCode == ZO_OK && d->errorText.isEmpty() ? QString() : d->errorText;
}

void CZoPsdParser::setReadLimits(const ZO_ReadLimits &limits)
{
    // Limits are consulted as data is read, so they belong before opening; what has been read
    // already is not checked again.
    d->limits = limits;
}

ZO_ReadLimits CZoPsdParser::readLimits() const
{
    return d->limits;
}

ZO_ReadStats CZoPsdParser::readStats() const
{
    waitForJob();
    ZO_ReadStats stats;
    stats.bytesRead = d->retiredBytesRead + (d->source ? d->source->bytesRead() : 0);
    stats.largestBuffer = d->largestBuffer;
    return stats;
}

void CZoPsdParser::waitForJob() const
{
    // A finished job stays in place, so waiting again is harmless and the percentage can still be
    // asked for.
    if (d->job)
        d->job->wait();
}

// Parses the layer structure once, on behalf of const getters. It waits for the job first because
// the job fills the same records.
bool CZoPsdParser::ensureLayers() const
{
    waitForJob();
    if (!d->open)
        return false;
    if (d->layersParsed == 0) {
        const int rc = zopsd::LayerSectionReader::read(*d);
        if (rc != ZO_OK) {
            // The getters are const, yet a failure found on first use has to reach errorCode,
            // hence the cast.
            auto *self = const_cast<CZoPsdParser *>(this);
            self->errorCode = rc;
            d->errorText = d->layersErrorText;
        }
    }
    return d->layersParsed == 1;
}

bool CZoPsdParser::hasTextLayer()
{
    if (!ensureLayers())
        return false;
    for (const auto &r : d->records)
        if (r->isTextLayer)
            return true;
    return false;
}

void CZoPsdParser::setDecodeThreads(int n)
{
    m_decodeThreads = n;
}

void CZoPsdParser::startReadData(bool withLayers)
{
    // Lets getReadedPercent answer 100, so a caller polling for the end does not wait forever for
    // a job that was never made.
    if (!d->open)
        d->readRefused = true;
    if (d->job || !d->open)
        return;
    // The layer structure is read by the job's first task, not here.
    int threads = m_decodeThreads;
    // A negative setting means automatic: the machine's ideal count held within 1..8, so 16 cores
    // give 8 threads. Zero is passed on unchanged.
    if (threads < 0)
        threads = qBound(1, QThread::idealThreadCount(), 8);
    // The callback finishes the job's work and uses this parser's members. closePsd, which the
    // destructor calls too, therefore destroys the job before anything the callback touches.
    d->job.reset(new zopsd::DecodeJob(*d, withLayers, assumedIccProfile, threads, [this, withLayers](zopsd::DecodeJob &job) {
        if (withLayers && !job.cancelled())
            readPatterns();
        delete compositeImage;
        // Ownership moves from the job to the parser, which deletes the image in closePsd.
        compositeImage = job.composite.release();
        // The first error code is kept, while texts are collected and joined by a semicolon.
        if (job.code != ZO_OK && errorCode == ZO_OK)
            errorCode = job.code;
        if (!job.text.isEmpty())
            d->errorText = d->errorText.isEmpty() ? job.text : d->errorText + QStringLiteral("; ") + job.text;
    }));
    d->job->start();
}

// Runs inside the job's closing callback, so it works on the state directly; the public getters
// would wait for the very job that is running it.
void CZoPsdParser::readPatterns()
{
    if (d->patternBlock.length == 0 || !d->source)
        return;
    zopsd::BoundedReader block(d->source.get(), d->patternBlock.offset, d->patternBlock.offset + d->patternBlock.length);
    QString why;
    // Trouble here adds text but leaves errorCode alone, and the patterns that were read are still
    // used.
    zopsd::PatternReader::read(block, d->limits, d->patterns, &why);
    if (!why.isEmpty())
        d->errorText = d->errorText.isEmpty() ? why : d->errorText + QStringLiteral("; ") + why;
    // Named by the temporary-file class, never by anything in the file.
    QHash<QString, QString> byIdentifier;
    for (const ZO_Pattern &p : d->patterns) {
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/zopsd-pattern-XXXXXX.png"));
        // The files must outlive this loop's object, since their names are handed to the caller.
        file.setAutoRemove(false);
        if (file.open() && p.image.save(&file, "PNG")) {
            d->patternFiles.append(file.fileName());
            // With a repeated identifier each pattern still gets its own file, but layers refer to
            // the first one.
            if (!byIdentifier.contains(p.identifier))
                byIdentifier.insert(p.identifier, file.fileName());
        } else if (!file.fileName().isEmpty()) {
            // Removes the file left behind when it was created but the PNG could not be written,
            // as for a null image.
            file.remove();
        }
    }
    if (byIdentifier.isEmpty())
        return;
    // The JSON of pattern fills and of layers whose effects use a pattern
    // names the pattern's file.
    for (const auto &r : d->records) {
        // Layer data and its attachment may both be absent, so each is tested before use.
        PsdAttached *fill = r->layerData() ? r->layerData()->attachedData.get() : nullptr;
        if (fill && r->layerType == psd_layer_type_pattern_fill && r->adjustment()) {
            const QString file = byIdentifier.value(r->adjustment()->pattern.identifier);
            if (!file.isEmpty()) {
                // The parameters are generated afresh because the file names are known only now.
                fill->effectLayerParams = zopsd::AdjustJsonMap::json(fill->adjustKind, *r->adjustment(), byIdentifier);
                fill->patternFiles = QStringList{file};
            }
        }
    }
    // This loop must follow the one above, which assigns patternFiles outright: in the opposite
    // order a fill layer would lose the files of its effects. Appending only new names lists a
    // pattern shared by fill and effect once.
    for (const auto &r : d->records) {
        const psd_layer_effects *fx = r->layerStyle();
        if (!fx)
            continue;
        const QStringList used = zopsd::StyleJsonMap::filesUsed(*fx, byIdentifier);
        // A group keeps its settings in the group data; only records without it use the layer
        // data.
        PsdAttached *attached = r->groupData() ? r->groupData()->settings.get()
                                : r->layerData() ? r->layerData()->attachedData.get()
                                                 : nullptr;
        if (used.isEmpty() || !attached)
            continue;
        attached->layerStyleData = zopsd::StyleJsonMap::json(*fx, byIdentifier);
        for (const QString &file : used)
            if (!attached->patternFiles.contains(file))
                attached->patternFiles.append(file);
    }
}

QStringList CZoPsdParser::getTmpPatternFiles() const
{
    waitForJob();
    return d->patternFiles;
}

QList<ZO_Pattern> CZoPsdParser::getPatterns() const
{
    waitForJob();
    return d->patterns;
}

int CZoPsdParser::getReadedPercent() const
{
    // Does not wait, so it can be polled while the job runs.
    return d->job ? d->job->percent() : (d->readRefused ? 100 : 0);
}

void CZoPsdParser::cancelLoad()
{
    // The cancelled job stays in the state, so startReadData remains without effect until the
    // document is closed or another is opened.
    if (d->job)
        d->job->cancel();
}

QList<PSDLayerRecord *> CZoPsdParser::getLayerInfo() const
{
    QList<PSDLayerRecord *> list;
    if (!ensureLayers())
        return list;
    // The records stay owned by the state; callers must not delete them.
    for (const auto &r : d->records)
        list.append(r.get());
    return list;
}

QList<ZO_GroupInfo> CZoPsdParser::getGroupInfo() const
{
    QList<ZO_GroupInfo> list;
    if (!ensureLayers())
        return list;
    for (const auto &r : d->records)
        if (r->isGroup()) {
            ZO_GroupInfo g;
            g.name = r->name;
            g.parentKey = r->parentKey;
            g.key = r->layerKey;
            list.append(g);
        }
    return list;
}

QImageEx *CZoPsdParser::takeLayerChain(int &totalLayers)
{
    totalLayers = 0;
    if (!ensureLayers())
        return nullptr;
    zopsd::LayerChainBuilder::Input in;
    // The builder gets pointers to the state's own records and images, not copies. ensureLayers
    // has waited for the job by now, so nothing is writing to them.
    in.records = &d->records;
    in.images = &d->layerImages;
    // Null when no job has delivered a composite.
    in.composite = compositeImage;
    in.guides = d->resources.guides;
    const int mode = getPsdColorMode();
    in.cmyk = mode == ZO_MODE_CMYK || mode == ZO_MODE_MULTICHANNEL_CMYK;
    // Only the horizontal resolution is passed on.
    in.resolution = d->resources.resolution.x();
    return zopsd::LayerChainBuilder::build(in, totalLayers);
}

QImageEx *CZoPsdParser::getLayerImage(int key) const
{
    // Keys start at 1, so key 3 is element 2. The result is null for a key out of range or an
    // entry without an image.
    if (!ensureLayers() || key < 1 || key > int(d->layerImages.size()))
        return nullptr;
    return d->layerImages[size_t(key - 1)].get();
}

bool CZoPsdParser::hasPixelMask(int key) const
{
    if (!ensureLayers() || key < 1 || key > int(d->layouts.size()))
        return false;
    const zopsd::LayerLayout &l = d->layouts[size_t(key - 1)];
    return l.hasUserMask || l.hasRealMask;
}

QImageEx *CZoPsdParser::getLayerMaskImage(int key, QRect &rect, quint8 &density, double &feather) const
{
    // The outputs are set first, so each early null return leaves defined values: full density, no
    // feather and an empty rectangle.
    density = 255;
    feather = 0.0;
    rect = QRect();
    if (!ensureLayers() || key < 1 || key > int(d->maskImages.size()))
        return nullptr;
    QImageEx *mask = d->maskImages[size_t(key - 1)].get();
    if (!mask)
        return nullptr;
    const PSDLayerRecord &r = *d->records[size_t(key - 1)];
    const zopsd::LayerLayout &l = d->layouts[size_t(key - 1)];
    // Pixel layers: relative to the layer; groups and adjustment layers have
    // no pixels of their own, so theirs stay in canvas coordinates.
    const bool canvas = r.isGroup() || r.layerType != 0 || r.sectionDivider == 3;
    // For a mask at x 120 and a layer whose left is 100, dx is 20; in canvas coordinates it stays
    // 120. The arithmetic is 64-bit because the difference of two ints can exceed an int.
    const qint64 dx = qint64(mask->offset().x()) - (canvas ? 0 : r.left);
    const qint64 dy = qint64(mask->offset().y()) - (canvas ? 0 : r.top);
    // Half the int range leaves room for the rectangle's width and height to be added without
    // overflow.
    if (dx < INT_MIN / 2 || dx > INT_MAX / 2 || dy < INT_MIN / 2 || dy > INT_MAX / 2)
        return nullptr; // a mask this far from its layer is not one anybody can place
    rect = QRect(int(dx), int(dy), mask->width(), mask->height());
    density = l.density;
    feather = l.feather;
    return mask;
}

void CZoPsdParser::setFontNameResolver(std::function<QPair<QString, QString>(const QString &postScriptName)> resolver)
{
    // Kept by TextRunMap and not in a parser, so it is shared by all of them.
    zopsd::TextRunMap::setFontNameResolver(std::move(resolver));
}
