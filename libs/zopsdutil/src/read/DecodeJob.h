#pragma once

#include "read/LayerDecoder.h"
#include "read/ParserState.h"

#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zopsd {

// Decodes the layers and the composite of one open document on a thread pool
// of its own. Each task writes only its own result slot and the atomics; the
// last task to finish moves the results into the state, runs the finishing
// callback and only then publishes 100 percent (release), so whoever reads 100
// (acquire) sees everything. Destroying the job cancels and joins it.
class DecodeJob
{
public:
    using Finished = std::function<void(DecodeJob &)>;

    // threads == 0 decodes inline in start().
    DecodeJob(ParserState &state, bool withLayers, const QByteArray &assumedProfile, int threads, Finished finished);
    ~DecodeJob();
    DecodeJob(const DecodeJob &) = delete;
    DecodeJob &operator=(const DecodeJob &) = delete;

    // Queues the job and returns; the layer structure, when not parsed yet,
    // is read by the first task, which then queues the decoding tasks.
    void start();
    int percent() const;
    bool finished() const { return m_percent.load(std::memory_order_acquire) == 100; }
    // Asks every task to stop and waits until all have returned.
    void cancel();
    void wait();
    bool cancelled() const { return m_cancel.load(std::memory_order_relaxed); }

    // Valid once finished.
    std::unique_ptr<QImageEx> composite;
    int code = ZO_OK;
    QString text;

private:
    void plan();
    void queue(const std::function<void()> &task);
    void runLayer(size_t index);
    // Large layers: rows [first, last) of the pixels or the mask, or the
    // whole mask; the last of a layer's tasks to end hands its images over.
    struct SplitLayer;
    void runBand(size_t index, int first, int last, bool mask);
    void runSplitMask(size_t index);
    void splitTaskDone(size_t index);
    // Band buffers for a task, and back for the next one.
    std::unique_ptr<DecodeScratch> takeScratch();
    void giveScratch(std::unique_ptr<DecodeScratch> scratch);
    void runComposite();
    void taskDone();
    void finish();

    ParserState &m_state;
    bool m_withLayers;
    QByteArray m_assumedProfile;
    int m_threads;
    Finished m_finished;
    LayerDecodeContext m_context;
    QThreadPool m_pool;
    std::atomic<bool> m_cancel{false};
    // Published by start() before the planning task is queued, and by the
    // planning task before it queues the others: the pool's own hand-off is
    // invisible to the thread sanitizer, these are not.
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_ready{false};
    std::atomic<quint64> m_doneBytes{0};
    std::atomic<quint64> m_totalBytes{0}; // 0 until planned
    int m_layersCode = ZO_OK; // the layer structure's, when the job parsed it
    QString m_layersText;
    std::atomic<int> m_remaining{0};
    std::atomic<int> m_percent{0};
    std::vector<size_t> m_layers;            // records to decode
    std::vector<LayerDecodeResult> m_results; // one per record
    int m_compositeCode = ZO_OK;
    QString m_compositeText;
    std::unique_ptr<QImageEx> m_composite;
    std::vector<QString> m_skipped;          // layers left out by the memory limit
    std::vector<std::unique_ptr<SplitLayer>> m_split; // by record; null: decoded by one task
    std::mutex m_scratchMutex;
    std::vector<std::unique_ptr<DecodeScratch>> m_scratch; // free ones
};

} // namespace zopsd
