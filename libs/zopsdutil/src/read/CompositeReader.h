#pragma once

#include "read/ParserState.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include <functional>

namespace zopsd {

// Decodes the image-data section (the flattened composite) into an 8-bit
// image: every colour mode and depth, raw, PackBits or zlib with and without
// prediction, transparency and the white matte removed.
class CompositeReader
{
public:
    // Percent 0..100; answering false stops the read.
    using Progress = std::function<bool(int)>;
    static constexpr int kStopped = -1;

    CompositeReader(ParserState &state, const QByteArray &assumedProfile)
        : m_state(state), m_assumedProfile(assumedProfile)
    {
    }

    // A ZoPsdError code, or kStopped; out is set only on ZO_OK. With extras,
    // the extra channels beyond the colours and the transparency (alpha and
    // spot channels) come as 8-bit grey pictures of the canvas, in file order.
    int read(QImage &out, const Progress &progress, QList<QImage> *extras = nullptr);
    // How many extra channels the file holds besides colours and transparency.
    int extraChannelCount() const;
    // The names the file gives those channels; missing names are empty.
    QStringList extraChannelNames() const;
    // Colour planes the mode needs and whether an extra channel is transparency.
    int colorPlanes() const;
    bool hasTransparency() const;

private:
    int fail(int code, const QString &text);

    ParserState &m_state;
    QByteArray m_assumedProfile;
};

} // namespace zopsd
