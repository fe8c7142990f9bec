#pragma once

#include <QVariantMap>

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
