/*
 * Copies the listed pictures to new names that are all planned before the first copy is made. The
 * planner gets two lambdas, one that picks the output folder and one that asks the disk, so the
 * naming rules need no job object. The loop then claims a name, copies and moves the bar,
 * gathering the file names of failures for the closing message.
 */
#include "batch/BatchRename.h"

#include "batch/BatchJobSteps.h"
#include "batch/BatchRenameRules.h"
#include "batch/BatchSave.h"
#include "util/KVLog.h"

#include <QFileInfo>

void runBatchRename(IBatchJobSteps &steps, const QVariantMap &command)
{
    const QStringList sources = steps.sources();
    const int n = sources.size();
    const QString destDir = command.value(QStringLiteral("destDir")).toString();
    const bool sourceDir = command.value(QStringLiteral("isSourceDir")).toBool();
    const bool saveSubDir = command.value(QStringLiteral("idSaveSubDir")).toBool();
    steps.progress(0, n);
    const QVector<BatchRename::Copy> copies = BatchRename::plan(
        command, sources,
        [&](const QString &source) {
            if (saveSubDir)
                return steps.subFolder(destDir, source);
            return sourceDir ? QFileInfo(source).path() : destDir;
        },
        [](const QString &path) { return QFileInfo::exists(path); });

    QStringList failed;
    for (const BatchRename::Copy &copy : copies) {
        // The bar counts from 1, so the image at index 0 moves it to 1 of n.
        const int k = copy.index + 1;
        if (!QFileInfo(copy.source).isFile()) {
            failed << QFileInfo(copy.source).fileName();
            steps.progress(k, n);
            continue;
        }
        // Already so named: nothing to do, and the bar does not move for it.
        if (copy.target.isEmpty())
            continue;
        const QString target = steps.claimOutput(copy.target);
        if (!batchCopyFile(copy.source, target)) {
            writeLog(QStringLiteral("rename file failed! source : ") + copy.source + QStringLiteral(", dest : ")
                     + target);
            failed << QFileInfo(copy.source).fileName();
        }
        // Asked after the copy, so a stop lets the file in hand be completed; abort then takes the
        // place of finish.
        if (!steps.running()) {
            steps.abort();
            return;
        }
        steps.progress(k, n);
    }
    steps.finish(failed, QStringLiteral("IDS_BATCH_RENAME_SUCCESS"), QStringLiteral("Rename file success:"));
}
