#pragma once

#include <framework/ImageKernels.h>

#include <QImage>

// Blurs a picture everywhere except around a focus point. The region's
// extents are fractions of the picture's width; inside `softness` of them the
// picture stays sharp, beyond them it takes the full Gaussian blur of
// standard deviation blurRadius / 2, and between the two the blur fades in,
// reaching half strength at `midpoint` of the way.
struct FocusBlurRegion
{
    int shape = 0; // 0 circle, 1 square, 2 diamond, 3 horizontal band, 4 vertical band
    double blurRadius = 25;
    double x = 0.5;
    double y = 0.5;
    double radius = 0.75;
    double softness = 0.25;
    double midpoint = 0.5;
    double aspectRatio = 0;
    double rotation = 0;

    // The dialog's ranges; a region outside them is refused.
    bool valid() const;
    static double sigmaOf(double blurRadius) { return blurRadius / 2.0; }
};

namespace FocusBlur {
// The blur weight (0 sharp .. 1 full) at pixel centre (px, py) of a w x h picture.
double weightAt(const FocusBlurRegion &region, int w, int h, double px, double py);
bool apply(QImage &image, const FocusBlurRegion &region, const ImageKernels::Control &control);
} // namespace FocusBlur
