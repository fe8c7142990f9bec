#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class CBatchJob;
class IBatchJobSteps;

// Pictures into one video through the pic2video library: every source gives
// a picture (native documents their stored preview, PSD files their
// composite, both written as JPEG into the working folder first), the
// library encodes them in list order and reports progress; its result picks
// the closing message. Sources that give no picture are left out and named
// in the closing message. Job thread.
namespace BatchVideo {

// What the library's process() is given, and its answer (0 done, 1 failed,
// 2 a picture too large, 3 stopped; others failed too).
using Encoder = std::function<int(const QVariantMap &command, const QStringList &pictures,
                                  void (*progress)(void *, int, int), bool (*keepGoing)(void *), void *context)>;

// The library's encoder with the video add-on folder.
Encoder libraryEncoder(const QString &pluginFolder);

// The pictures the encoder gets for the sources, in order: the working
// folder is emptied of files first (its sub-folders stay). leftOut gets the
// file names of the sources that gave none.
QStringList preparePictures(IBatchJobSteps &steps, const QStringList &sources, const QString &workFolder,
                            QStringList &leftOut);

// The progress and keep-going functions handed to the encoder; the context
// is the job's IBatchJobSteps.
void progressCallback(void *context, int value, int total);
bool continueCallback(void *context);

} // namespace BatchVideo

// The whole job: workFolder is where PSD and document pictures are written.
void runBatchPic2Video(IBatchJobSteps &steps, const QVariantMap &command, const QString &workFolder,
                       const BatchVideo::Encoder &encoder);
// The job word "Pic2Video" of the manager's job thread.
void batchProcessPic2Video(CBatchJob &job);
