// The online image commands, their results and smart beauty.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

void CKVMainWindow::doOnlineImageProcess(int nType, const QVariantMap &params)
{
    d->onlineImages->doOnlineImageProcess(nType, params);
}

// Results arrive in two shapes. This one carries two file paths, and onImageUserProcessResult
// carries a JSON object. Both keep the type and code first, and the controller is given them
// unchanged, so a failing code is not filtered out here.
void CKVMainWindow::onImageProcessResult(int nType, int nCode, const QString &strFilePath, const QString &strResultFile)
{
    d->onlineImages->onImageProcessResult(nType, nCode, strFilePath, strResultFile);
}

void CKVMainWindow::onImageUserProcessResult(int nType, int nCode, const QJsonObject &result)
{
    d->onlineImages->onImageUserProcessResult(nType, nCode, result);
}

bool CKVMainWindow::splitSkyApplyMask(const QString &path)
{
    return d->onlineImages->splitSkyApplyMask(path);
}

void CKVMainWindow::doOnlineCutout()
{
    d->onlineImages->doOnlineCutout();
}

void CKVMainWindow::dolineSuperPointsWindow()
{
    d->onlineImages->dolineSuperPointsWindow();
}

void CKVMainWindow::doOnlineSuperPoints(const QVariantMap &params)
{
    d->onlineImages->doOnlineSuperPoints(params);
}

void CKVMainWindow::doSpecialEffectsCommonlyUsedTools(int index, const QVariantMap &params)
{
    // Index 0 is the one tool handled here, and it goes through this window's own
    // doOnlineSuperPoints. With index 1, for example, the call returns without doing anything and
    // without telling the caller.
    if (index == 0)
        doOnlineSuperPoints(params);
}

void CKVMainWindow::doOnlineCotoutErrMsg(int errCode)
{
    d->onlineImages->doOnlineCotoutErrMsg(errCode);
}

void CKVMainWindow::doOnlineSuperPointsErrMsg(int errCode)
{
    d->onlineImages->doOnlineSuperPointsErrMsg(errCode);
}

QString CKVMainWindow::saveFileForAIText()
{
    return d->onlineImages->saveFileForAIText();
}

void CKVMainWindow::doAddObjctPage(const QString &strAiType)
{
    // The request leaves the window as a signal, so what follows depends on the connected slots;
    // with none connected the call has no effect. Slots connected directly run before this method
    // returns.
    emit notifyClickAiPaintingBtn(strAiType);
}

void CKVMainWindow::toAddObjctAigcPage(const QString &strAiType)
{
    emit notifyToAigcPage(strAiType);
}

void CKVMainWindow::doOpenSmartBeautyWindow(int appID)
{
    d->smartBeauty->doOpenSmartBeautyWindow(appID);
}

// The three results come back through the reference parameters, so the caller must pass variables
// of its own. There is no return value that tells success from failure.
void CKVMainWindow::doCreateSmartBeautyInitImage(qint64 &image_size, int &imageW, int &imageH)
{
    d->smartBeauty->doCreateSmartBeautyInitImage(image_size, imageW, imageH);
}

void CKVMainWindow::doUpSmartBeautyInitImage(const QString &urlImage)
{
    d->smartBeauty->doUpSmartBeautyInitImage(urlImage);
}

void CKVMainWindow::doSmartBeautyPage()
{
    // Carries no data: a slot that needs the picture or its size has to get it from elsewhere.
    emit notifyToSmartBeautyPage();
}

// The answer is a string handed back from the controller, and both flags go through in the order
// given. They are neighbouring bools, so swapped arguments would still compile.
QString CKVMainWindow::doSmartBeautyScale(const QString &strImgTmpFilePath, const QSize &scaleSize, bool upFilePath,
                                          bool ratioSize)
{
    return d->smartBeauty->doSmartBeautyScale(strImgTmpFilePath, scaleSize, upFilePath, ratioSize);
}

// The degrees are passed on unclamped. The face commands below share this pattern: bOriginImage
// comes first, then the numbers of the one operation, whose order matters because they are all
// plain ints.
void CKVMainWindow::doRetouchSkin(bool bOriginImage, int retouchDegree, int whiteningDegree)
{
    d->smartBeauty->doRetouchSkin(bOriginImage, retouchDegree, whiteningDegree);
}

void CKVMainWindow::doLiquifyFace(bool bOriginImage, int slimDegree)
{
    d->smartBeauty->doLiquifyFace(bOriginImage, slimDegree);
}

void CKVMainWindow::doFaceBeauty(bool bOriginImage, int sharp, int smooth, int white)
{
    d->smartBeauty->doFaceBeauty(bOriginImage, sharp, smooth, white);
}

void CKVMainWindow::doFaceMakeup(bool bOriginImage, int resourceType, int strength, int makeupType)
{
    d->smartBeauty->doFaceMakeup(bOriginImage, resourceType, strength, makeupType);
}

// Takes a list where the other face commands take single numbers. The sending side matches this:
// sendFaceRequest in the online image host reads a nested list for the operation of the same name.
void CKVMainWindow::doFaceTidyup(bool bOriginImage, const QVariantList &param)
{
    d->smartBeauty->doFaceTidyup(bOriginImage, param);
}
