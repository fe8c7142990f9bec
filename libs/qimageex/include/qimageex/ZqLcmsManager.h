#pragma once

#include "qimageex/QImageExGlobal.h"

#include <QByteArray>

class IKvColorSpaceFactory;

// The image library's colour services: the default CMYK profile (used for
// CMYK pixels that carry no profile of their own, after any assumed one) and
// the conversion factory the program hands over at start-up; the library
// links only the factory's interface. Both thread-safe.
class QIMAGEEX_EXPORT CZqLcmsManager
{
public:
    static void setDefaultCmykIcc(const QByteArray &icc);
    static QByteArray defaultCmykIcc();
    // Not owned; null takes the factory away (conversions then fall back to Qt).
    static void setColorSpaceFactory(IKvColorSpaceFactory *factory);
    static IKvColorSpaceFactory *colorSpaceFactory();

private:
    CZqLcmsManager() = delete;
};
