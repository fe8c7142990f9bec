/*
 * Decodes the composite and the layers of a parsed document as tasks on a thread pool, or in the
 * calling thread when no threads are given. plan() reads the layer section if that is still to be
 * done, fits the work into the memory limit and queues the tasks; very large layers are cut into
 * bands of rows that share one image. Tasks write to their own result slot or rows, and a shared
 * counter drops with each one. The task that brings it to zero runs finish(), which moves the
 * results into the parser state. A cancelled task skips its work but still counts down, so the job
 * ends the same way.
 */
#include "DecodeJob.h"

#include "read/CompositeReader.h"
#include "read/LayerSectionReader.h"

#include <mutex>

namespace zopsd {

// A layer over the band threshold, decoded by several tasks: one per group
// of bands of rows, each writing its own rows of the image, and the mask
// likewise (or in one task when small or zip-compressed). Rows of one task:
// this many bands.
constexpr quint64 kBandsPerTask = 4;
// Band buffers larger than this are not kept for the next task.
constexpr quint64 kKeptScratchBytes = 8ULL << 20;

namespace {

// A task for the pool. What it will run is written before a release store and
// read after the matching acquire, so the hand-over is ordered in our own code
// as well as by the pool's lock (which the thread sanitizer cannot see).
class PublishedTask : public QRunnable
{
public:
    explicit PublishedTask(std::function<void()> task) : m_task(std::move(task))
    {
        m_published.store(true, std::memory_order_release);
    }
    void run() override
    {
        (void)m_published.load(std::memory_order_acquire);
        m_task();
    }

private:
    std::function<void()> m_task;
    std::atomic<bool> m_published{false};
};

} // namespace

// What the tasks of one large layer share. Bands write separate rows through the targets without a
// lock, and put their outcome in the guarded fields; the last task to end joins everything into
// the layer's result.
struct DecodeJob::SplitLayer
{
    QImage image;
    // Points straight into the pixels of image, so image must not be copied, detached or released
    // while bands are running.
    PixelTarget target;
    std::atomic<int> tasksLeft{0};
    // Bytes this layer's tasks have already added to the progress; the last task adds what is
    // missing.
    std::atomic<quint64> counted{0};
    std::mutex mutex; // guards what follows
    int code = ZO_OK;
    QString text;
    bool stopped = false;
    quint64 largest = 0;
    LayerDecodeResult maskResult; // a mask decoded whole by one task
    // Used both to count the bands and to queue them; the two must agree, or tasksLeft would not
    // end at zero.
    int rowsPerTask = 0;
    // A large mask decoded in bands of rows: its image, made with the plan.
    QImage maskImage;
    PixelTarget maskTarget;
    LayerChannel maskChannel;
    int maskRowsPerTask = 0;
    // Kept apart from code, so that a damaged mask does not cost the layer its pixels.
    int maskCode = ZO_OK;
    QString maskText;
};

DecodeJob::DecodeJob(ParserState &state, bool withLayers, const QByteArray &assumedProfile, int threads,
                     Finished finished)
    : m_state(state), m_withLayers(withLayers), m_assumedProfile(assumedProfile), m_threads(threads),
      m_finished(std::move(finished))
{
    m_pool.setMaxThreadCount(qMax(1, threads));
}

// Tasks hold a pointer to this job, so it has to outlive them: cancel first to make them short,
// then wait.
DecodeJob::~DecodeJob()
{
    m_cancel.store(true, std::memory_order_relaxed);
    m_pool.waitForDone();
    (void)m_percent.load(std::memory_order_acquire);
}

void DecodeJob::start()
{
    // Counts the planning task; plan() adds the tasks it queues.
    m_remaining.store(1, std::memory_order_relaxed);
    // plan() reads this with acquire, which makes the members set before it visible to the pool
    // thread.
    m_started.store(true, std::memory_order_release);
    if (m_threads <= 0) {
        plan();
        return;
    }
    m_pool.start(new PublishedTask([this] { plan(); }));
}

// Without threads the task runs to its end before this returns, so anything it needs has to be in
// place before the call.
void DecodeJob::queue(const std::function<void()> &task)
{
    if (m_threads <= 0)
        task();
    else
        m_pool.start(new PublishedTask(task));
}

void DecodeJob::plan()
{
    (void)m_started.load(std::memory_order_acquire);
    ParserState &s = m_state;
    if (s.layersParsed == 0 && !m_cancel.load(std::memory_order_relaxed)) {
        const int rc = LayerSectionReader::read(s, &m_cancel);
        // A broken layer section does not end the job: the error is kept for finish() and the
        // composite is still decoded.
        if (rc != ZO_OK && rc != LayerSectionReader::kStopped) {
            m_layersCode = rc;
            m_layersText = s.layersErrorText;
        }
    }
    // No tasks are queued yet, so this one call brings the counter to zero and runs finish().
    if (m_cancel.load(std::memory_order_relaxed)) {
        taskDone();
        return;
    }
    const QByteArray embedded = s.iccProfile();
    // Filled before the first decoder is made and left alone afterwards, since the tasks read it
    // without a lock.
    m_context.source = s.source.get();
    m_context.depth = s.header.depth;
    m_context.fileColorMode = s.fileColorMode;
    m_context.wide = s.wide();
    m_context.cmykProfile = embedded.isEmpty() ? m_assumedProfile : embedded;
    m_context.maxImageBytes = s.limits.maxImageBytes;
    m_context.bandThresholdPixels = s.limits.bandThresholdPixels;
    m_context.cancel = &m_cancel;
    m_context.doneBytes = &m_doneBytes;

    // Plan within the memory limit: the composite first, then the layers in
    // key order while the total stays under it.
    const quint64 pixels = quint64(s.header.width) * quint64(s.header.height);
    // The composite takes 4 bytes per pixel plus one per file channel: 1000 x 1000 with 3 channels
    // gives 7,000,000.
    quint64 planned = pixels * 4 + pixels * quint64(s.header.channels);
    quint64 total = s.imageData.length;
    // Sized once, before any task exists. It must not grow later, because tasks write to their
    // elements by index and without a lock.
    m_results.resize(s.records.size());
    if (m_withLayers) {
        for (size_t i = 0; i < s.records.size(); ++i) {
            const PSDLayerRecord &r = *s.records[i];
            const LayerLayout &l = s.layouts[i];
            const qint64 w = qMax<qint64>(0, qint64(r.right) - r.left);
            const qint64 h = qMax<qint64>(0, qint64(r.bottom) - r.top);
            // Four bytes per pixel plus the larger of the two masks: a layer of 100 x 50 with a
            // mask of 100 x 100 needs 20,000 + 10,000 bytes.
            quint64 need = quint64(w) * quint64(h) * 4;
            need += quint64(qMax(l.userMaskRect.width() * qint64(l.userMaskRect.height()),
                                 l.realMaskRect.width() * qint64(l.realMaskRect.height())));
            quint64 channelBytes = 0;
            for (const LayerChannel &c : l.channels)
                channelBytes += c.length;
            // A skipped layer adds nothing to the plan, so a smaller one after it may still fit.
            // finish() names it in the text.
            if (planned + need > s.limits.maxTotalBytes) {
                m_skipped.push_back(r.name);
                continue;
            }
            planned += need;
            total += channelBytes;
            if (channelBytes > 0 || need > 0)
                m_layers.push_back(i);
        }
    }
    // Large pixel layers are split into bands of rows decoded side by side,
    // and so are their large masks; the images are made here, so that the
    // tasks only write rows. A zip-compressed channel is inflated from the
    // start of its stream, so such pixels (or such a mask) stay one task,
    // still a band at a time.
    m_split.resize(s.records.size());
    int tasks = 1; // the composite
    LayerDecoder probe(m_context);
    for (size_t i : m_layers) {
        const PSDLayerRecord &r = *s.records[i];
        const LayerLayout &l = s.layouts[i];
        const qint64 w = qint64(r.right) - r.left;
        const qint64 h = qint64(r.bottom) - r.top;
        // A flag that hides the pixel count of the same name above: groups, section dividers and
        // empty rectangles have no pixels to split.
        const bool pixels = w > 0 && h > 0 && !r.isGroup() && r.sectionDivider != 3;
        if (pixels && quint64(w) * quint64(h) > m_context.bandThresholdPixels
            && quint64(w) * quint64(h) * 4 <= m_context.maxImageBytes) {
            auto split = std::make_unique<SplitLayer>();
            split->image = QImage(int(w), int(h), QImage::Format_ARGB32);
            // When the image cannot be allocated, the layer falls through to the count below and
            // runs as one ordinary task.
            if (!split->image.isNull()) {
                split->target = PixelTarget{split->image.bits(), split->image.bytesPerLine(), int(w), int(h)};
                bool zip = false;
                // Ids from -1 up are transparency and colours; masks have lower ids and are looked
                // at separately. One zip channel is enough to keep the pixels in one task.
                for (const LayerChannel &c : l.channels)
                    if (c.id >= -1 && probe.compressionOf(c) >= 2)
                        zip = true;
                // A layer wider than kBandPixels still gets one row per band, hence kBandsPerTask
                // rows per task.
                split->rowsPerTask = zip ? int(h) : int(qMax<quint64>(1, kBandPixels / quint64(w)) * kBandsPerTask);
                // Rounded up so that the rest gets a task: 1000 rows at 400 a task give (1000 +
                // 399) / 400 = 3, the last one with 200 rows.
                int parts = int((h + split->rowsPerTask - 1) / split->rowsPerTask);
                QRect maskRect;
                const LayerChannel *mask = LayerDecoder::pixelMaskOf(l, &maskRect);
                const quint64 maskPixels = mask ? quint64(maskRect.width()) * quint64(maskRect.height()) : 0;
                if (mask && maskPixels > m_context.bandThresholdPixels && maskPixels <= m_context.maxImageBytes
                    && probe.compressionOf(*mask) < 2) {
                    split->maskImage = QImage(maskRect.size(), QImage::Format_Grayscale8);
                    if (!split->maskImage.isNull()) {
                        split->maskChannel = *mask;
                        // The mask's place in the document travels with the image as its offset.
                        split->maskImage.setOffset(maskRect.topLeft());
                        split->maskTarget = PixelTarget{split->maskImage.bits(), split->maskImage.bytesPerLine(),
                                                        maskRect.width(), maskRect.height()};
                        split->maskRowsPerTask = int(qMax<quint64>(1, kBandPixels / quint64(maskRect.width()))
                                                     * kBandsPerTask);
                        parts += (maskRect.height() + split->maskRowsPerTask - 1) / split->maskRowsPerTask;
                    }
                }
                // Also true when the layer has no mask; the task is counted and queued all the
                // same, so the numbers match.
                if (split->maskImage.isNull())
                    parts += 1; // the mask, whole, in one task
                split->tasksLeft.store(parts, std::memory_order_relaxed);
                m_split[i] = std::move(split);
                tasks += parts;
                continue;
            }
        }
        tasks += 1;
    }
    // At least 1, because percent() takes 0 to mean that the total is not known yet and also
    // divides by it.
    m_totalBytes.store(qMax<quint64>(1, total), std::memory_order_release);
    // Has to come before the first queue(): a quick task could otherwise bring the counter to zero
    // and run finish() while others are still to be queued.
    m_remaining.fetch_add(tasks, std::memory_order_relaxed);
    // Publishes the context, the result slots and the split layers; each task starts with the
    // matching acquire.
    m_ready.store(true, std::memory_order_release);
    queue([this] { runComposite(); });
    for (size_t i : m_layers) {
        if (!m_split[i]) {
            queue([this, i] { runLayer(i); });
            continue;
        }
        // Stays valid through the loops even if all bands end early, as m_split is cleared in
        // finish(), which waits for this method's own taskDone().
        SplitLayer &split = *m_split[i];
        if (split.maskImage.isNull()) {
            queue([this, i] { runSplitMask(i); });
        } else {
            const int maskHeight = split.maskTarget.height;
            for (int first = 0; first < maskHeight; first += split.maskRowsPerTask) {
                // Added in 64 bits, since first plus the step could pass the int range near the
                // end of a very tall mask.
                const int last = int(qMin<qint64>(maskHeight, qint64(first) + split.maskRowsPerTask));
                queue([this, i, first, last] { runBand(i, first, last, true); });
            }
        }
        const int height = split.target.height;
        for (int first = 0; first < height; first += split.rowsPerTask) {
            const int last = int(qMin<qint64>(height, qint64(first) + split.rowsPerTask));
            queue([this, i, first, last] { runBand(i, first, last, false); });
        }
    }
    // Gives up the count start() made for planning; from here on the last task can finish the job.
    taskDone();
}

// Hands out buffers an earlier task gave back, or new ones. The caller owns them alone until
// giveScratch(), so there are never more sets than tasks that ran at the same time.
std::unique_ptr<DecodeScratch> DecodeJob::takeScratch()
{
    std::lock_guard<std::mutex> lock(m_scratchMutex);
    if (m_scratch.empty())
        return std::make_unique<DecodeScratch>();
    std::unique_ptr<DecodeScratch> scratch = std::move(m_scratch.back());
    m_scratch.pop_back();
    return scratch;
}

void DecodeJob::giveScratch(std::unique_ptr<DecodeScratch> scratch)
{
    // Done before taking the lock, as nobody else can reach these buffers yet.
    for (ScratchBuffer &b : scratch->buffers)
        if (b.capacity > kKeptScratchBytes) {
            // Pointer and capacity are cleared together; a capacity left behind would promise
            // memory that is gone.
            b.data.reset();
            b.capacity = 0;
        }
    std::lock_guard<std::mutex> lock(m_scratchMutex);
    m_scratch.push_back(std::move(scratch));
}

void DecodeJob::runBand(size_t index, int first, int last, bool mask)
{
    (void)m_ready.load(std::memory_order_acquire);
    SplitLayer &split = *m_split[index];
    if (!m_cancel.load(std::memory_order_relaxed)) {
        std::unique_ptr<DecodeScratch> scratch = takeScratch();
        LayerDecoder decoder(m_context, scratch.get());
        quint64 largest = 0;
        QString why;
        const int rc = mask ? decoder.decodeMaskRows(split.maskChannel, split.maskTarget, first, last, first == 0,
                                                     &largest, &why)
                            : decoder.decodeRows(m_state.layouts[index], split.target, first, last, first == 0,
                                                 &largest, &why);
        // Given back before the layer's lock is taken, so the two locks are never held together.
        giveScratch(std::move(scratch));
        split.counted.fetch_add(decoder.counted(), std::memory_order_relaxed);
        std::lock_guard<std::mutex> lock(split.mutex);
        split.largest = qMax(split.largest, largest);
        int &code = mask ? split.maskCode : split.code;
        QString &text = mask ? split.maskText : split.text;
        if (rc == LayerDecoder::kStopped) {
            // Stopping is not an error. Of several failing bands, the first to get here sets the
            // code and text.
            split.stopped = true;
        } else if (rc != ZO_OK && code == ZO_OK) {
            code = rc;
            text = why;
        }
    }
    // The layer is joined before this task is counted off, because finish() reads the result and
    // clears m_split.
    splitTaskDone(index);
    taskDone();
}

void DecodeJob::runSplitMask(size_t index)
{
    (void)m_ready.load(std::memory_order_acquire);
    SplitLayer &split = *m_split[index];
    if (!m_cancel.load(std::memory_order_relaxed)) {
        LayerDecoder decoder(m_context);
        // Decoded into a local result, so that the lock is held for the move alone.
        LayerDecodeResult result;
        decoder.decodeMaskOf(*m_state.records[index], m_state.layouts[index], result);
        split.counted.fetch_add(decoder.counted(), std::memory_order_relaxed);
        std::lock_guard<std::mutex> lock(split.mutex);
        split.maskResult = std::move(result);
    }
    splitTaskDone(index);
    taskDone();
}

void DecodeJob::splitTaskDone(size_t index)
{
    SplitLayer &split = *m_split[index];
    // fetch_sub returns the old value, so exactly one task sees 1. The acquire and release order
    // makes the rows written by the others visible to it.
    if (split.tasksLeft.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // The last task of the layer: every other one has written its rows.
    const PSDLayerRecord &record = *m_state.records[index];
    LayerDecodeResult &out = m_results[index];
    std::lock_guard<std::mutex> lock(split.mutex);
    out.largestBuffer = qMax(split.largest, split.maskResult.largestBuffer);
    // After a stop some rows may be missing, so neither the image nor the mask is handed on.
    if (split.stopped || split.maskResult.stopped || m_cancel.load(std::memory_order_relaxed)) {
        out.stopped = true;
    } else {
        if (split.code == ZO_OK) {
            // The position is set before the move, which takes the offset along and leaves the
            // split image empty.
            split.image.setOffset(QPoint(record.left, record.top));
            out.image.reset(new QImageEx(std::move(split.image)));
            out.image->setCmyk(colourPlanesOf(m_context.fileColorMode) == 4);
        } else {
            out.code = split.code;
            out.text = split.text;
        }
        if (!split.maskImage.isNull()) {
            if (split.maskCode == ZO_OK) {
                out.mask.reset(new QImageEx(std::move(split.maskImage)));
            } else {
                split.maskResult.code = split.maskCode;
                split.maskResult.text = split.maskText;
            }
        } else {
            out.mask = std::move(split.maskResult.mask);
        }
        // One code per layer: an error in the pixels goes before one in the mask. If the mask
        // alone failed, the image is still delivered.
        if (out.code == ZO_OK && split.maskResult.code != ZO_OK) {
            out.code = split.maskResult.code;
            out.text = split.maskResult.text;
        }
    }
    // Frees pixels that were not handed on now, instead of keeping them until the whole job ends.
    split.image = QImage();
    split.maskImage = QImage();
    // Channels not decoded still count, so progress reaches its total.
    quint64 all = 0;
    for (const LayerChannel &c : m_state.layouts[index].channels)
        all += c.length;
    // With 900 bytes of channels and 700 counted by the decoders, the missing 200 are added below.
    const quint64 counted = split.counted.load(std::memory_order_relaxed);
    if (all > counted)
        m_doneBytes.fetch_add(all - counted, std::memory_order_relaxed);
}

int DecodeJob::percent() const
{
    // 100 is stored last in finish(), so a caller that sees it also sees the results.
    const int p = m_percent.load(std::memory_order_acquire);
    if (p == 100)
        return 100;
    // The total is published before any task counts a byte; until then the
    // job is still reading the layer structure.
    const quint64 total = m_totalBytes.load(std::memory_order_acquire);
    if (total == 0)
        return 0;
    const quint64 done = m_doneBytes.load(std::memory_order_relaxed);
    // Held at 99 until finish() is through, even when all bytes are counted; 450 of 600 bytes give
    // 75.
    return int(qMin<quint64>(99, done * 100 / total));
}

// Returns once the remaining tasks have run out, so the finished callback has been made by then if
// the job was started.
void DecodeJob::cancel()
{
    m_cancel.store(true, std::memory_order_relaxed);
    wait();
}

void DecodeJob::wait()
{
    // Without threads start() returned after all the work, so there is nothing to wait for.
    if (m_threads > 0)
        m_pool.waitForDone();
    // Pairs with finish()'s release: everything the tasks wrote is visible.
    (void)m_percent.load(std::memory_order_acquire);
}

void DecodeJob::runLayer(size_t index)
{
    (void)m_ready.load(std::memory_order_acquire);
    if (!m_cancel.load(std::memory_order_relaxed)) {
        std::unique_ptr<DecodeScratch> scratch = takeScratch();
        LayerDecoder decoder(m_context, scratch.get());
        // Writes straight into this layer's own slot, which no other task touches.
        decoder.decode(*m_state.records[index], m_state.layouts[index], m_results[index]);
        giveScratch(std::move(scratch));
    }
    taskDone();
}

void DecodeJob::runComposite()
{
    (void)m_ready.load(std::memory_order_acquire);
    if (!m_cancel.load(std::memory_order_relaxed)) {
        const quint64 length = m_state.imageData.length;
        quint64 counted = 0;
        QImage image;
        QList<QImage> extras;
        CompositeReader reader(m_state, m_assumedProfile);
        const int rc = reader.read(image, [&](int p) {
            // Turns percent into bytes of the section, the unit the layers count in: 45 percent of
            // 2000 bytes is 900. Only the gain since the last report is added, because the counter
            // is shared.
            const quint64 now = length * quint64(qBound(0, p, 100)) / 100;
            if (now > counted) {
                m_doneBytes.fetch_add(now - counted, std::memory_order_relaxed);
                counted = now;
            }
            return !m_cancel.load(std::memory_order_relaxed);
        }, &extras);
        // A failed or stopped read still counts in full, so that the progress can reach its total.
        if (counted < length)
            m_doneBytes.fetch_add(length - counted, std::memory_order_relaxed);
        if (rc == ZO_OK) {
            m_composite.reset(new QImageEx(image));
            m_composite->setChannelsImage(extras);
            const int mode = m_state.header.colorMode;
            m_composite->setCmyk(mode == ZO_MODE_CMYK || mode == ZO_MODE_MULTICHANNEL_CMYK);
            // CMYK pixels have been converted by now, so the file's profile would no longer
            // describe them and is not attached.
            if (mode == ZO_MODE_RGB || mode == ZO_MODE_GRAYSCALE)
                m_composite->setIccProfile(m_state.iccProfile());
        } else if (rc != CompositeReader::kStopped) {
            m_compositeCode = rc;
            m_compositeText = m_state.errorText;
        }
    }
    taskDone();
}

// As in splitTaskDone(), one caller alone sees the count go from 1 to 0, and finish() runs once,
// after the work of all others.
void DecodeJob::taskDone()
{
    if (m_remaining.fetch_sub(1, std::memory_order_acq_rel) == 1)
        finish();
}

void DecodeJob::finish()
{
    ParserState &s = m_state;
    const bool stopped = m_cancel.load(std::memory_order_relaxed);
    QStringList problems;
    // The first code set is kept: the layer section's, then a read failure in a layer, then one in
    // the composite. Other failures add to the text but leave the code as it is.
    if (m_layersCode != ZO_OK) {
        code = m_layersCode;
        problems << m_layersText;
    }
    for (size_t i : m_layers) {
        LayerDecodeResult &r = m_results[i];
        // Result slots and the image lists of the state share the record's index.
        s.layerImages[i] = std::move(r.image);
        s.maskImages[i] = std::move(r.mask);
        if (r.code == ZO_ERR_IO && code == ZO_OK)
            code = ZO_ERR_IO;
        if (r.code != ZO_OK && !r.text.isEmpty())
            problems << r.text;
        s.largestBuffer = qMax(s.largestBuffer, r.largestBuffer);
    }
    for (const QString &name : m_skipped)
        problems << QStringLiteral("layer \"%1\" is over the memory limit").arg(name);
    if (m_compositeCode == ZO_ERR_IO && code == ZO_OK)
        code = ZO_ERR_IO;
    if (m_compositeCode != ZO_OK)
        problems << QStringLiteral("composite: %1").arg(m_compositeText);
    // Layers that were complete before a cancel are still handed over above, but the composite is
    // not.
    if (!stopped)
        composite = std::move(m_composite);
    text = problems.join(QStringLiteral("; "));
    m_results.clear();
    m_split.clear();
    {
        std::lock_guard<std::mutex> lock(m_scratchMutex);
        m_scratch.clear();
    }
    // May run in a pool thread, so the callback must not call wait() or cancel(): the pool would
    // wait for the very task it is in. It comes before the 100 below, so the job does not look
    // done while it runs.
    if (m_finished)
        m_finished(*this);
    m_percent.store(100, std::memory_order_release);
}

} // namespace zopsd
