#pragma once

#include <QVariantList>
#include <QVariantMap>

#include <functional>

class CBatchJob;
class IBatchJobSteps;

// The batch crop job: one rectangle (BatchCropGeometry.h) cut out of every
// source. Animated GIFs go through gifsicle frame by frame and are never
// written over; other pictures are loaded, cut and saved under a temporary
// name that takes the output's name once complete. Sources that cannot be
// read, cut or written are listed in the closing message. Job thread.
void runBatchCrop(IBatchJobSteps &steps, const QVariantMap &command);

// The job word "Crop" of the manager's job thread.
void batchProcessCrop(CBatchJob &job);

// The question before a crop job: for the first picture of `sizes` (the
// batch list's sizes in order; invalid ones are skipped) that the crop
// leaves, `continueAnyway` is asked once and answers for all. True when the
// job may start.
bool batchCropPrecheck(const QVariantMap &command, const QVariantList &sizes,
                       const std::function<bool()> &continueAnyway);
