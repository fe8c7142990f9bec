#pragma once

#include <QSize>
#include <QString>
#include <QVariantList>

class IOnlineImageHost;

// Smart beauty: the selected portrait retouched through the face services in
// a dialog that keeps a chain of results. The window keeps only the working
// picture and four document properties: "BeautyOriginal" (the working
// picture), "BeautyEffectFile" (the newest result the chain shows, "" back at
// the start), "BeautyOriginalFileW" and "BeautyOriginalFileH" (the object's
// displayed size, to which every result is brought back).
class CSmartBeautyController
{
public:
    explicit CSmartBeautyController(IOnlineImageHost *host);

    // Writes the working picture of the selected object; the outputs keep
    // their values without a page or a selection.
    void doCreateSmartBeautyInitImage(qint64 &imageSize, int &imageW, int &imageH);
    void doOpenSmartBeautyWindow(int appID);
    void doUpSmartBeautyInitImage(const QString &urlImage);
    // The picture brought into scaleSize, keeping its proportions; written
    // beside it with "_s" added when upFilePath, else over itself.
    QString doSmartBeautyScale(const QString &path, const QSize &scaleSize, bool upFilePath = true, bool ratioSize = true);

    void doRetouchSkin(bool originImage, int retouchDegree, int whiteningDegree);
    void doLiquifyFace(bool originImage, int slimDegree);
    void doFaceBeauty(bool originImage, int sharp, int smooth, int white);
    void doFaceMakeup(bool originImage, int resourceType, int strength, int makeupType);
    void doFaceTidyup(bool originImage, const QVariantList &param);

    void onReplyRetouchSkin(int code, const QString &message, const QString &resultFile);

    // The masked twin of a result: the same name with ".png".
    static QString maskedTwin(const QString &resultFile);

private:
    void send(const char *operation, bool originImage, int limit, const QVariantList &args);

    IOnlineImageHost *m_host;
};
