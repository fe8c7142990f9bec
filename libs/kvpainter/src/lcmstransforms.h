#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QHash>
#include <QMutex>

#include <memory>

namespace kvp {

// lcms2 transforms between a profile and sRGB, made once per profile (keyed by
// the SHA-1 of its bytes and the pixel layouts) and shared by every thread:
// they are created with cmsFLAGS_NOCACHE, so cmsDoTransform keeps no state in
// them. A transform stays alive while a caller holds it, even when the cache
// lets go of it.
class LcmsTransforms
{
public:
    using Handle = std::shared_ptr<void>;

    static LcmsTransforms &instance();

    // A perceptual transform from `profile` (input layout `inFormat`) to sRGB
    // (`outFormat`), or null when lcms2 refuses the profile or the layouts.
    Handle toSrgb(const QByteArray &profile, quint32 inFormat, quint32 outFormat, quint32 flags = 0);
    // A perceptual transform from sRGB (`inFormat`) to `profile` (`outFormat`).
    Handle fromSrgb(const QByteArray &profile, quint32 inFormat, quint32 outFormat);

    // The colour space signature of the profile (cmsSigRgbData …), 0 when lcms2
    // cannot open it.
    static quint32 colorSpaceOf(const QByteArray &profile);

    // The profile CMYK pixels without a profile of their own are read with:
    // libgs-common's "Artifex CMYK SWOP Profile" on Debian; empty when it is
    // not installed (the plain ink formulas are used then).
    static QByteArray defaultCmykProfile();

    int cachedCount();

private:
    Handle make(const QByteArray &profile, bool toSrgb, quint32 inFormat, quint32 outFormat, quint32 flags);

    QMutex m_mutex;
    QHash<QByteArray, Handle> m_cache;
};

} // namespace kvp
