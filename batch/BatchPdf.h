#pragma once

#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class CBatchJob;
class IBatchJobSteps;

// Pictures into one PDF: one page per picture, or, when the first source is
// a PDF, one page per page of each PDF (rendered at one pixel per point).
// The file is written under a temporary name and takes its own only when it
// is complete: a stopped run, a run that drew no page or a failed write
// leaves nothing (and an older file as it was). Sources that give no page
// are listed in the closing message. In a replay the sources are read from
// the previous step's outputs; one file for all sources (or many pictures
// for one PDF) gives no single output to chain on, so none is recorded.
// Job thread.
void runBatchGenPdf(IBatchJobSteps &steps, const QVariantMap &command);
// The job word "GenPDF" of the manager's job thread.
void batchProcessGenPDF(CBatchJob &job);

// Every page of every PDF into a numbered PNG at the chosen resolution; the
// numbers run on across the PDFs. PDFs that do not open and pages that are
// not written are listed in the closing message. A replay reads and records
// as runBatchGenPdf does. Job thread.
void runBatchPdf2Png(IBatchJobSteps &steps, const QVariantMap &command);
// The job word "Pdf2Png" of the manager's job thread.
void batchProcessPdf2Png(CBatchJob &job);

namespace BatchPdf {

// A message by its text id and English text.
struct Text
{
    QString id;
    QString english;
    bool isEmpty() const { return id.isEmpty(); }
};

// The most pixels a rendered page may have (larger pages are not rendered).
constexpr long long kMaxPagePixels = 16384LL * 16384LL;

// folder/name, with ".pdf" appended unless name ends in it (any case).
QString outputPath(const QString &folder, const QString &fileName);
// Where a w x h picture goes on a page whose paintable area is `area`
// device pixels, by page type ("Original" fills it; "A4Center" keeps a
// smaller picture's pixels, centred; the others fit it, ratio kept, centred).
QRect placement(const QString &type, const QSize &image, const QSize &area);

// The pixel size page of `points` renders at with `resolution` dots per inch.
QSize renderSize(const QSizeF &points, int resolution);
// folder/base + connector + number (padded with "0" to width) + ".png".
QString pageName(const QString &folder, const QString &base, const QString &connector, long long number, int width);
// A resolution outside 72 to 300: the message that refuses it.
Text resolutionRefusal(int resolution);
// Why a PDF-to-pictures command cannot start, before anything is asked:
// a source that is not a PDF, then the resolution. Empty when it may.
Text pdf2PngRefusal(const QVariantMap &command, const QStringList &sources);
// The pages of a PDF; -1 when it does not open.
int pageCount(const QString &path);
// The first output of a PDF-to-pictures command that exists already, with
// the real page names of every PDF (a PDF that does not open takes no
// numbers); empty when none does. folderOf gives a source's output folder.
QString firstExistingPage(const QVariantMap &command, const QStringList &sources,
                          const std::function<QString(const QString &)> &folderOf);

} // namespace BatchPdf
