#pragma once

#include "read/ParserState.h"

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
    // included); a ZoPsdError code, the text in state.layersErrorText.
    static int read(ParserState &state);

    // Smallest number of bytes one record can take.
    static constexpr quint64 kMinRecordBytes = 34;

private:
    static int readInfo(ParserState &state, BoundedReader &info);
    static void readMask(BoundedReader mask, PSDLayerRecord &record, LayerLayout &layout);
    static void readExtraBlock(const QByteArray &key, BoundedReader block, PSDLayerRecord &record);
    static void assignKeys(ParserState &state);
};

} // namespace zopsd
