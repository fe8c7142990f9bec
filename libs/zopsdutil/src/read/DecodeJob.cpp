#include "DecodeJob.h"

#include "read/CompositeReader.h"
#include "read/LayerSectionReader.h"

namespace zopsd {

DecodeJob::DecodeJob(ParserState &state, bool withLayers, const QByteArray &assumedProfile, int threads,
                     Finished finished)
    : m_state(state), m_withLayers(withLayers), m_assumedProfile(assumedProfile), m_threads(threads),
      m_finished(std::move(finished))
{
    m_pool.setMaxThreadCount(qMax(1, threads));
}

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
    m_started.store(true, std::memory_order_release);
    if (m_threads <= 0) {
        plan();
        return;
    }
    m_pool.start(QRunnable::create([this] { plan(); }));
}

void DecodeJob::queue(const std::function<void()> &task)
{
    if (m_threads <= 0)
        task();
    else
        m_pool.start(QRunnable::create(task));
}

void DecodeJob::plan()
{
    (void)m_started.load(std::memory_order_acquire);
    ParserState &s = m_state;
    if (s.layersParsed == 0 && !m_cancel.load(std::memory_order_relaxed)) {
        const int rc = LayerSectionReader::read(s, &m_cancel);
        if (rc != ZO_OK && rc != LayerSectionReader::kStopped) {
            m_layersCode = rc;
            m_layersText = s.layersErrorText;
        }
    }
    if (m_cancel.load(std::memory_order_relaxed)) {
        taskDone();
        return;
    }
    const QByteArray embedded = s.iccProfile();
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
    quint64 planned = pixels * 4 + pixels * quint64(s.header.channels);
    quint64 total = s.imageData.length;
    m_results.resize(s.records.size());
    if (m_withLayers) {
        for (size_t i = 0; i < s.records.size(); ++i) {
            const PSDLayerRecord &r = *s.records[i];
            const LayerLayout &l = s.layouts[i];
            const qint64 w = qMax<qint64>(0, qint64(r.right) - r.left);
            const qint64 h = qMax<qint64>(0, qint64(r.bottom) - r.top);
            quint64 need = quint64(w) * quint64(h) * 4;
            need += quint64(qMax(l.userMaskRect.width() * qint64(l.userMaskRect.height()),
                                 l.realMaskRect.width() * qint64(l.realMaskRect.height())));
            quint64 channelBytes = 0;
            for (const LayerChannel &c : l.channels)
                channelBytes += c.length;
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
    m_totalBytes.store(qMax<quint64>(1, total), std::memory_order_release);
    m_remaining.fetch_add(int(m_layers.size()) + 1, std::memory_order_relaxed);
    m_ready.store(true, std::memory_order_release);
    queue([this] { runComposite(); });
    for (size_t i : m_layers)
        queue([this, i] { runLayer(i); });
    taskDone();
}

int DecodeJob::percent() const
{
    const int p = m_percent.load(std::memory_order_acquire);
    if (p == 100)
        return 100;
    // The total is published before any task counts a byte; until then the
    // job is still reading the layer structure.
    const quint64 total = m_totalBytes.load(std::memory_order_acquire);
    if (total == 0)
        return 0;
    const quint64 done = m_doneBytes.load(std::memory_order_relaxed);
    return int(qMin<quint64>(99, done * 100 / total));
}

void DecodeJob::cancel()
{
    m_cancel.store(true, std::memory_order_relaxed);
    wait();
}

void DecodeJob::wait()
{
    if (m_threads > 0)
        m_pool.waitForDone();
    // Pairs with finish()'s release: everything the tasks wrote is visible.
    (void)m_percent.load(std::memory_order_acquire);
}

void DecodeJob::runLayer(size_t index)
{
    (void)m_ready.load(std::memory_order_acquire);
    if (!m_cancel.load(std::memory_order_relaxed)) {
        LayerDecoder decoder(m_context);
        decoder.decode(*m_state.records[index], m_state.layouts[index], m_results[index]);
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
        CompositeReader reader(m_state, m_assumedProfile);
        const int rc = reader.read(image, [&](int p) {
            const quint64 now = length * quint64(qBound(0, p, 100)) / 100;
            if (now > counted) {
                m_doneBytes.fetch_add(now - counted, std::memory_order_relaxed);
                counted = now;
            }
            return !m_cancel.load(std::memory_order_relaxed);
        });
        if (counted < length)
            m_doneBytes.fetch_add(length - counted, std::memory_order_relaxed);
        if (rc == ZO_OK) {
            m_composite.reset(new QImageEx(image));
            const int mode = m_state.header.colorMode;
            m_composite->setCmyk(mode == ZO_MODE_CMYK || mode == ZO_MODE_MULTICHANNEL_CMYK);
            if (mode == ZO_MODE_RGB || mode == ZO_MODE_GRAYSCALE)
                m_composite->setIccProfile(m_state.iccProfile());
        } else if (rc != CompositeReader::kStopped) {
            m_compositeCode = rc;
            m_compositeText = m_state.errorText;
        }
    }
    taskDone();
}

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
    if (m_layersCode != ZO_OK) {
        code = m_layersCode;
        problems << m_layersText;
    }
    for (size_t i : m_layers) {
        LayerDecodeResult &r = m_results[i];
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
    if (!stopped)
        composite = std::move(m_composite);
    text = problems.join(QStringLiteral("; "));
    m_results.clear();
    if (m_finished)
        m_finished(*this);
    m_percent.store(100, std::memory_order_release);
}

} // namespace zopsd
