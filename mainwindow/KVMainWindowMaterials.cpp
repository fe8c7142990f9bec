// The online material pages' commands, handed to the material controller.

#include "mainwindow/KVMainWindowPrivate.h"
#include "ai/FuncParamManage.h"
#include "app/KVAppInstance.h"
#include "imaging/KvWarpUIControl.h"
#include "materials/MaterialController.h"

namespace {

// Null when there is no app instance or it has no material controller. The commands below look it
// up on each call and do nothing when it is null, so they may be called early in start-up or late
// in shutdown.
CMaterialController *materials()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    return instance ? instance->getMaterialController() : nullptr;
}

// The text material pages ask in text material type "1".
const QString kTextMaterialType = QStringLiteral("1");

} // namespace

void CKVMainWindow::doSwitchMaterial(const QString &materialType)
{
    if (CMaterialController *library = materials())
        library->switchManage(materialType);
}

void CKVMainWindow::doSelectMaterialList(const QString &materialType, int classId, int catagoryId, int index,
                                         int startSeq, int reqCount)
{
    // The arguments keep their order on the way to the library. Five of the six are ints, so a
    // swapped pair would go unnoticed by the compiler.
    if (CMaterialController *library = materials())
        library->getMaterialItemList(materialType, classId, catagoryId, index, startSeq, reqCount);
}

void CKVMainWindow::materialItemViewPosChanged(const QString &materialType, int classId, int catagoryId, int index,
                                               int startSeq, int reqCount)
{
    if (CMaterialController *library = materials())
        library->materialItemViewPosChanged(materialType, classId, catagoryId, index, startSeq, reqCount);
}

void CKVMainWindow::doSearchMaterialList(const QString &materialType, int classId, const QString &searchKey,
                                         int startSeq, int reqCount)
{
    if (CMaterialController *library = materials())
        library->searchMaterialList(materialType, classId, searchKey, startSeq, reqCount);
}

void CKVMainWindow::doSelectMaterialItemMore(const QString &materialType, int listIndex, int itemIndex)
{
    if (CMaterialController *library = materials())
        library->selectMaterialItemMore(materialType, listIndex, itemIndex);
}

void CKVMainWindow::selectMaterialList(const QString &materialType, int selIndex)
{
    if (CMaterialController *library = materials())
        library->initMaterialModel(materialType, selIndex);
}

void CKVMainWindow::doDownloadTextMaterialType(const QString &opType, int primaryCategory, int secondaryCategory,
                                               int startSeq, int reqCount)
{
    // Needs no type argument, unlike the general list commands; opType says what to do.
    if (CMaterialController *library = materials())
        library->textMaterialCommand(opType, primaryCategory, secondaryCategory, startSeq, reqCount);
}

void CKVMainWindow::doSearchTextMaterialType(int primaryCategory, const QString &searchKey, int startSeq,
                                             int reqCount)
{
    // The same search as doSearchMaterialList with the type fixed to "1"; primaryCategory takes
    // the place of the class id.
    if (CMaterialController *library = materials())
        library->searchMaterialList(kTextMaterialType, primaryCategory, searchKey, startSeq, reqCount);
}

void CKVMainWindow::clickedMaterialLike(const QString &, const QString &mId, int likeStatus)
{
    // The caller's first argument is ignored and type "1" is sent whatever it holds. For other
    // material types use doClickedMaterialLike, which passes its type on.
    if (CMaterialController *library = materials())
        library->addMessage(kTextMaterialType, QStringLiteral("like"), mId, QString(), likeStatus);
}

void CKVMainWindow::clickedMaterialDownload(const QString &, const QString &mId)
{
    // Only records a "download" message, with 0 in the place of the like status; it fetches no
    // file. doClickedMaterialDownload is the one that starts a download.
    if (CMaterialController *library = materials())
        library->addMessage(kTextMaterialType, QStringLiteral("download"), mId, QString(), 0);
}

void CKVMainWindow::doClickedMaterialLike(const QString &materialType, const QString &mId, int likeStatus)
{
    if (CMaterialController *library = materials())
        library->addMessage(materialType, QStringLiteral("like"), mId, QString(), likeStatus);
}

int CKVMainWindow::doClickedMaterialDownload(const QString &materialType, const QString &mId,
                                             const QString &strFilePath, const QString &strOpType,
                                             const QString &strBaseName)
{
    CKvWarpUIControl *warp = d->uiControls.warpControl;
    // Refuses with -1 while a progress dialog is up or a warp is being moved with space. The order
    // inside the brackets matters: warp is only dereferenced once isWarpMode() is true, so outside
    // warp mode the pointer may be null.
    if (isProgressDialogVisible() || (isWarpMode() && warp->isSpaceMoving()))
        return -1;
    // An open warp is closed before the download is requested, so the material does not arrive in
    // the middle of it. For example, in warp mode with no space move the warp closes, the download
    // is requested and 0 is returned; during a space move the result is -1 and the warp stays
    // open.
    if (isWarpMode())
        warp->closeWarp(false, true);
    if (CMaterialController *library = materials())
        library->downloadMaterial(materialType, mId, CMaterialController::materialFilePath(strFilePath), strOpType,
                                  strBaseName);
    // 0 means that the request was not refused, not that the file has arrived; it is also the
    // result when there is no material controller.
    return 0;
}

void CKVMainWindow::addToUserRecendUsed(const QString &recentUsed)
{
    if (CMaterialController *library = materials())
        library->addToUserRecendUsed(recentUsed);
}

void CKVMainWindow::httpPostOnly(const QString &strUrl, const QString &jsonData)
{
    // Sent through the material controller, so nothing is posted when there is none. No result
    // comes back to the caller.
    if (CMaterialController *library = materials())
        library->httpPostOnly(strUrl, jsonData);
}

bool CKVMainWindow::getFuncEnableByName(const QString &strFuncName)
{
    // Answered by the function parameters and not by the material library, so it works without a
    // material controller.
    return CFuncParamManage::GetInstance()->getFuncEnable(strFuncName);
}
