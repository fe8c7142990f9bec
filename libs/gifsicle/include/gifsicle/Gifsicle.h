#pragma once

// Every frame of an animated GIF cropped, scaled, resized or turned by the
// gifsicle program. Each function takes a list of input paths and a list of
// output paths of the same length and runs the program once per pair.
//
// The program runs with an argument vector (no shell), with a time limit, and
// its paths are separate arguments. An output counts as written only when the
// program ended with status 0 and left a non-empty file; the program writes
// beside the output under a temporary name, which takes the output's name only
// then, so a failed or cut-off run leaves nothing at the output path.
//
// Thread-safe: each call runs its own process. The batch jobs call these on
// their job thread.

#include <QtCore/qglobal.h>
#include <QRect>
#include <QString>
#include <QStringList>

#if defined(GIFSICLEKIT_LIBRARY)
#define GIFSICLEKIT_EXPORT Q_DECL_EXPORT
#else
#define GIFSICLEKIT_EXPORT Q_DECL_IMPORT
#endif

// The argument vectors, the program name first ("gifsicle"). A path that
// begins with "-" is passed as "./-…", so that it never reads as an option.
GIFSICLEKIT_EXPORT QStringList gifsicleCropArguments(const QString &input, const QString &output, const QRect &rect);
GIFSICLEKIT_EXPORT QStringList gifsicleScaleArguments(const QString &input, const QString &output, double xFactor,
                                                      double yFactor);
GIFSICLEKIT_EXPORT QStringList gifsicleResizeArguments(const QString &input, const QString &output, int width,
                                                       int height);
// Empty for an angle that truncates to 0 (a plain copy, no program run).
GIFSICLEKIT_EXPORT QStringList gifsicleRotateArguments(const QString &input, const QString &output, int angle);

// The option of an angle truncated toward zero to a multiple of 90 and taken
// modulo a whole turn (-90 is 270): "--rotate-90", "--rotate-180",
// "--rotate-270", or empty for no turn (0, 360, ...).
GIFSICLEKIT_EXPORT QString gifsicleRotateOption(int angle);

// Runs the program on one vector (its first entry names the program; the
// second-to-last entry is "-o" and the last the output path). 0 when the
// output was written; non-zero when the program is missing, failed, ran past
// the time limit (it is killed) or wrote an empty file. `errorText`, when
// given, receives what went wrong.
GIFSICLEKIT_EXPORT int runGifsicle(const QStringList &arguments, QString *errorText = nullptr);

// The time limit of one program run, in milliseconds (two minutes unless set).
GIFSICLEKIT_EXPORT void setGifsicleTimeLimit(int milliseconds);
GIFSICLEKIT_EXPORT int gifsicleTimeLimit();

// Each returns true when every output was written; false as soon as one
// failed (the pairs after it are not run) or when the two lists differ in
// length or are empty. gifsicleCrop refuses a rectangle without area.
GIFSICLEKIT_EXPORT bool gifsicleCrop(const QStringList &inputs, const QStringList &outputs, const QRect &rect);
GIFSICLEKIT_EXPORT bool gifsicleScale(const QStringList &inputs, const QStringList &outputs, double xFactor,
                                      double yFactor);
GIFSICLEKIT_EXPORT bool gifsicleResize(const QStringList &inputs, const QStringList &outputs, int width, int height);
// An angle that truncates to 0 copies the input file (an existing output is
// not replaced, and the call fails).
GIFSICLEKIT_EXPORT bool gifsicleRotate(const QStringList &inputs, const QStringList &outputs, int angle);
