#pragma once

#include <QString>

struct GifGeometry;

// Every frame of an animated GIF rotated, scaled, resized or cropped into
// output by the gifsicle program (libs/gifsicle); false, with nothing left at
// output, when the program failed or wrote nothing. Job thread.
bool runGifGeometry(const QString &source, const QString &output, const GifGeometry &geometry);
