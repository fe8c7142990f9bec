#pragma once

#include "read/ParserState.h"

#include <atomic>
#include <functional>

namespace zopsd {

class BoundedReader;

// Parses the layer records of a document: edges, channels and where their
// bytes lie, blending, flags, mask data and the additional information the
// program reads. No pixel byte is read. Every count and length is checked
// against the block that holds it before anything is allocated for it.
class LayerSectionReader
{
public:
    // Fills state.records and state.layouts (keys, parents and program records
    // included); a ZoPsdError code, the text in state.layersErrorText. With
    // stop set, it is polled every 64 records: a stop returns kStopped and
    // leaves the structure unparsed, so a later call starts again.
    static int read(ParserState &state, const std::atomic<bool> *stop = nullptr);

    static constexpr int kStopped = -1;

    // Test hook: called on the parsing thread before every 64th record with
    // the record's index and the stop flag (null when nothing can stop it).
    static void setRecordHook(std::function<void(int record, const std::atomic<bool> *stop)> hook);

    // Smallest number of bytes one record can take.
    static constexpr quint64 kMinRecordBytes = 34;

private:
    static int readInfo(ParserState &state, BoundedReader &info, const std::atomic<bool> *stop);
    static void readMask(BoundedReader mask, PSDLayerRecord &record, LayerLayout &layout);
    static void readExtraBlock(const QByteArray &key, BoundedReader block, PSDLayerRecord &record,
                               const ZO_ReadLimits &limits);
    static void assignKeys(ParserState &state);
};

} // namespace zopsd
