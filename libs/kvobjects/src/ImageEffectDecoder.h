#pragma once

#include <framework/ImageKernels.h>

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

// One image-effect command as the picture object reads it: the code, the
// effect id and action of the full form, and the computation its parameters
// make. Reading checks every length against the bytes left and every
// parameter's range; a command that does not parse, or whose effect this
// object cannot compute, reads as false.
struct ImageEffect
{
    enum Kind {
        Compute,       // `run` turns the current pixels into the result
        StoreOriginal  // keeps the current pixels under `originalKey`
    };

    int code = -1;
    QString id;
    QString action;
    Kind kind = Compute;
    QString originalKey;
    std::function<bool(QImage &, const ImageKernels::Control &)> run;
};

namespace ImageEffectDecoder {

// The full form: code, effect id, action, parameters.
bool decodeFull(const QByteArray &bytes, ImageEffect &out);
// The short form of a preview thumbnail: code, parameters.
bool decodeShort(const QByteArray &bytes, ImageEffect &out);

} // namespace ImageEffectDecoder
