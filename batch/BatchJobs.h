#pragma once

#include <QSize>

class CBatchJob;

// The picture jobs of this file set, run on the job thread.
void batchProcessTransform(CBatchJob &job);
void batchProcessRotate(CBatchJob &job);
// Zoom_0 (percent) and Zoom_1 (pixels), by the job word.
void batchProcessZoom(CBatchJob &job);

// The effective angle of a w x h picture for the page's angle: -90 turns
// landscape pictures by 90, -180 portrait ones, others as they are.
int batchRotateAngle(int angle, int width, int height);
// Zoom_0: a percentage of each side, truncated.
QSize batchZoomPercentSize(const QSize &source, int widthPercent, int heightPercent);
// Zoom_1 for pictures: the pixel size; -1 follows the other side; a picture
// smaller both ways keeps its size unless enlarging is forced.
QSize batchZoomPixelSize(const QSize &source, int width, int height, bool forceAmplify);
// Zoom_1 for GIFs: fits inside width x height when the ratio is kept.
QSize batchZoomGifSize(const QSize &source, int width, int height, bool keepRatio);
// The largest picture a zoom writes, in pixels.
constexpr long long kBatchZoomMaxPixels = 32768LL * 32768LL;
