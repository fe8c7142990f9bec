/*
 * Builds lcms2 transforms between ICC profiles and sRGB and shares them through one cache for the
 * whole process. toSrgb() and fromSrgb() both end in make(), which looks the request up under the
 * mutex and creates the transform on a miss. Reading a colour space or the default CMYK profile
 * touches neither the cache nor the mutex.
 */
#include "lcmstransforms.h"

#include "log.h"

#include <QFile>
#include <QMutexLocker>

#include <lcms2.h>

namespace kvp {

namespace {

// A handful of profiles are in use at a time; past this many the cache starts over.
constexpr int kMaxCachedTransforms = 64;

// Lets a unique_ptr own the untyped lcms2 handle, so the profile is closed on every way out of a
// function.
struct ProfileCloser
{
    void operator()(void *profile) const
    {
        if (profile)
            cmsCloseProfile(profile);
    }
};
using ProfilePtr = std::unique_ptr<void, ProfileCloser>;

// Null for empty bytes and for data that lcms2 cannot open.
ProfilePtr openProfile(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return ProfilePtr();
    return ProfilePtr(cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size())));
}

} // namespace

LcmsTransforms &LcmsTransforms::instance()
{
    static LcmsTransforms transforms;
    return transforms;
}

quint32 LcmsTransforms::colorSpaceOf(const QByteArray &profile)
{
    const ProfilePtr opened = openProfile(profile);
    return opened ? quint32(cmsGetColorSpace(opened.get())) : 0;
}

QByteArray LcmsTransforms::defaultCmykProfile()
{
    // Read once, on the first call. An empty result is kept as well, so a profile installed later
    // is noticed only after a restart.
    static const QByteArray bytes = [] {
        QFile file(QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc"));
        if (!file.open(QIODevice::ReadOnly) || file.size() > 16 * 1024 * 1024)
            return QByteArray();
        const QByteArray read = file.readAll();
        // The content decides, not the file name: a profile for another colour space counts as
        // none.
        return colorSpaceOf(read) == quint32(cmsSigCmykData) ? read : QByteArray();
    }();
    return bytes;
}

LcmsTransforms::Handle LcmsTransforms::toSrgb(const QByteArray &profile, quint32 inFormat, quint32 outFormat,
                                              quint32 flags)
{
    return make(profile, true, inFormat, outFormat, flags);
}

LcmsTransforms::Handle LcmsTransforms::fromSrgb(const QByteArray &profile, quint32 inFormat, quint32 outFormat)
{
    return make(profile, false, inFormat, outFormat, 0);
}

int LcmsTransforms::cachedCount()
{
    QMutexLocker lock(&m_mutex);
    return m_cache.size();
}

LcmsTransforms::Handle LcmsTransforms::make(const QByteArray &profile, bool toSrgb, quint32 inFormat,
                                            quint32 outFormat, quint32 flags)
{
    if (profile.isEmpty())
        return Handle();
    // Hashing keeps keys at 33 bytes however large the profile is: 20 for SHA-1, 1 for the
    // direction and 12 for the three numbers.
    QByteArray key = QCryptographicHash::hash(profile, QCryptographicHash::Sha1);
    key.append(toSrgb ? 't' : 'f');
    for (const quint32 value : {inFormat, outFormat, flags})
        key.append(reinterpret_cast<const char *>(&value), sizeof value);

    // Held while the transform is created too, so two threads asking for the same one do not both
    // build it.
    QMutexLocker lock(&m_mutex);
    const auto found = m_cache.constFind(key);
    if (found != m_cache.constEnd())
        return found.value();

    // Both profiles close on return; a finished lcms2 transform does not need them any more.
    const ProfilePtr own = openProfile(profile);
    const ProfilePtr srgb(cmsCreate_sRGBProfile());
    Handle transform;
    if (own && srgb) {
        cmsHTRANSFORM made = toSrgb ? cmsCreateTransform(own.get(), inFormat, srgb.get(), outFormat,
                                                         INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE | flags)
                                    : cmsCreateTransform(srgb.get(), inFormat, own.get(), outFormat,
                                                         INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE | flags);
        if (made)
            transform = Handle(made, [](void *t) { cmsDeleteTransform(t); });
    }
    if (!transform)
        qCWarning(lcKvPainter) << "colour transform refused for a profile of" << profile.size() << "bytes";
    // Emptied before the insert, so the cache never holds more than 64 entries.
    if (m_cache.size() >= kMaxCachedTransforms)
        m_cache.clear();
    // A refused profile is remembered too, so it is not tried again on every call.
    m_cache.insert(key, transform);
    return transform;
}

} // namespace kvp
