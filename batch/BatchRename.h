#pragma once

#include <QVariantMap>

class CBatchJob;
class IBatchJobSteps;

// The batch rename job: every source copied to its new name
// (BatchRenameRules.h); the sources stay. A target that names another source
// takes a free name; an existing target is replaced only after the user said
// Yes to the overwrite question, and then in one step (the copy is written
// under a temporary name first). Failed copies are listed. Job thread.
void runBatchRename(IBatchJobSteps &steps, const QVariantMap &command);

// The job word "Rename" of the manager's job thread.
void batchProcessRename(CBatchJob &job);
