#include "batch/BatchProcess.h"

#include "util/KVLog.h"
#include "util/KVTranslator.h"

namespace {
CBatchProcess *s_batchProcess = nullptr;
}

CBatchProcess *CBatchProcess::GetInstance()
{
    if (!s_batchProcess)
        s_batchProcess = new CBatchProcess;
    return s_batchProcess;
}

CBatchProcess *CBatchProcess::existingInstance()
{
    return s_batchProcess;
}

void CBatchProcess::ReleaseInstance()
{
    delete s_batchProcess;
    s_batchProcess = nullptr;
}

namespace {

void tellNotAvailable(CBatchProcess *batch, const QString &what)
{
    writeLog(QStringLiteral("batch processing (") + what + QStringLiteral(") is not available yet"));
    emit batch->notifyShowMessage(CKVTranslator::GetInstance()->getString(
        QStringLiteral("IDS_BATCH_NOT_AVAILABLE"), QStringLiteral("Batch processing is not available yet.")));
}

} // namespace

bool CBatchProcess::batchProcess(const QVariantMap &parameters)
{
    // The preview steps only ask for a new picture: nothing to tell there.
    const QString command = parameters.value(QStringLiteral("cmdType")).toString();
    if (command == QLatin1String("UpdateImage"))
        writeLog(QStringLiteral("batch preview update: batch processing is not available yet"));
    else
        tellNotAvailable(this, command);
    return false;
}

void CBatchProcess::showCropPreview()
{
    tellNotAvailable(this, QStringLiteral("crop preview"));
}

void CBatchProcess::forceThreadEnd()
{
}
