// CKVVPController: copying blocks to the clipboard, pasting them, duplicating
// a block tree for a drag, and adapting a program to its owner.

#include "vpfront/KVVPController.h"

#include "vpfront/VPCopyPaste.h"
#include "vpfront/VPProgramJson.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>

namespace {

void makeRoot(QVariantMap &root)
{
    if (root.value(QStringLiteral("buckBlock")).toBool())
        root.insert(QStringLiteral("parent"), QString());
    root.insert(QStringLiteral("topLevel"), true);
    root.insert(QStringLiteral("id"), vpcopy::freshId());
}

} // namespace

void CKVVPController::copyBlocks()
{
    if (m_selectedBlock.isEmpty())
        return;
    stopRunningSingleProgram();
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    const QVariantMap all = getOwnerBlockMap(QString());
    QVariantMap root = getOwnerBlockMap(m_selectedBlock);
    if (root.isEmpty())
        return;
    makeRoot(root);
    QVariantList list;
    vpcopy::copyBlockTree(all, root, list);
    if (list.isEmpty())
        return;
    QJsonObject payload;
    payload.insert(QStringLiteral("block_data"), QJsonArray::fromVariantList(list));
    auto *data = new QMimeData;
    data->setData(vpcopy::mimeType(), QJsonDocument(payload).toJson(QJsonDocument::Compact));
    clipboard->setMimeData(data, QClipboard::Clipboard);
}

void CKVVPController::pasteBlocks()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data || !data->hasFormat(vpcopy::mimeType()))
        return;
    const QVariantList records = vpcopy::pasteRecords(data->data(vpcopy::mimeType()), getCurrentObjectGUID());
    if (records.isEmpty())
        return;
    updateBlockData(records, QStringList(), true, true);
    objectSelectChanged();
}

void CKVVPController::copyMoveBlocks(const QString &blockGuid, double x, double y)
{
    if (blockGuid.isEmpty())
        return;
    const QVariantMap all = getOwnerBlockMap(QString());
    QVariantMap root = getOwnerBlockMap(blockGuid);
    if (root.isEmpty())
        return;
    const bool stack = root.value(QStringLiteral("buckBlock")).toBool();
    makeRoot(root);
    if (!stack) {
        root.insert(QStringLiteral("x"), x);
        root.insert(QStringLiteral("y"), y);
    }
    QVariantList list;
    vpcopy::copyBlockTree(all, root, list);
    const QVariantList blockDatas = vpcopy::renameAll(list);
    if (!blockDatas.isEmpty())
        emit notifyCopyMoveBlocks(blockDatas);
}

QString CKVVPController::adaptProgramToOwner(const QString &programJson)
{
    vpcopy::OwnerFacts facts;
    IDocument *document = currentDocument();
    facts.documentProgram = vpjson::programOf(document);
    facts.ownerId = getCurrentObjectGUID();
    facts.pageIndex = document ? document->currentPageIndex() : 0;
    facts.ownerIsObject = currentObject() != nullptr;
    return vpcopy::adaptProgramToOwner(programJson, facts);
}
