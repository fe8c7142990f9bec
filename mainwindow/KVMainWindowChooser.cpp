// A picture file chosen for one purpose: inserted, filled with, handed to the
// collage or the layer-style texture panels.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include <util/KVAppSetting.h>
#include <util/KVLog.h>

#include <QJsonDocument>
#include <QJsonObject>

void CKVMainWindow::openFileForAddPic(const QString &opType, const QString &fillType)
{
    QString filter;
    if (opType == QLatin1String("svgAdd"))
        filter = QStringLiteral("%1(*.svg)").arg(trText("IDS_SVG_FILE", "SVG File"));
    QString file;
    QStringList files;
    if (opType == QLatin1String("puzzleAdd"))
        files = getOpenFileForAddNameList(filter);
    else
        file = getOpenFileForAddName(filter);
    if (file.isEmpty() && files.isEmpty())
        return;

    const bool local = fillType == QLatin1String("local_picture");
    const int fillNumber = local ? 3 : 4;
    const QVariantMap fillParams{{QStringLiteral("image"), file}};
    if (opType == QLatin1String("add")) {
        doLoadImage(file, QStringLiteral("image"), QString());
    } else if (opType == QLatin1String("browse")) {
        // Seam `CKVMainWindow::openFileForAddPic` "browse" and "replace", for image viewer: log
        // that the picture viewer and replacing a picture are not available.
        writeLog(QStringLiteral("openFileForAddPic: the picture viewer is not available yet"));
    } else if (opType == QLatin1String("replace")) {
        writeLog(QStringLiteral("openFileForAddPic: replacing a picture is not available yet"));
    } else if (opType == QLatin1String("imgbgfill") || opType == QLatin1String("textfill")
               || opType == QLatin1String("arttextfill") || opType == QLatin1String("selectionfill")) {
        setFillProperty(false, fillNumber, fillParams);
    } else if (opType == QLatin1String("signfill")) {
        const QVariantMap record{{QStringLiteral("image"), file},
                                 {QStringLiteral("mFillIndex"), fillNumber},
                                 {QStringLiteral("subFillIndex"), local ? 1 : 0}};
        if (CKVAppSetting *setting = CKVAppSetting::GetInstance())
            setting->setShapeBgFill(QString::fromUtf8(
                QJsonDocument(QJsonObject::fromVariantMap(record)).toJson(QJsonDocument::Indented)));
        doNotifyVectorShapeFill(local ? 36 : 37, record);
    } else if (opType == QLatin1String("canvasfill")) {
        setFillProperty(true, fillNumber, fillParams);
    } else if (opType == QLatin1String("puzzleAdd")) {
        for (const QString &each : qAsConst(files))
            emit notifyOpenFileForAddPic(each, opType);
    } else if (opType == QLatin1String("puzzleFill")) {
        emit notifyOpenFileForAddPic(file, opType);
    } else if (opType == QLatin1String("strokeColor") || opType == QLatin1String("textureOverlay")
               || opType == QLatin1String("patternOverlay") || opType == QLatin1String("textureAdjustlayer")
               || opType == QLatin1String("patternAdjustlayer")) {
        emit notifyPsdStyleTextureChanged(opType, file);
    } else if (opType == QLatin1String("svgAdd")) {
        doLoadSvg(file, QStringLiteral("add"), QStringLiteral("svg"), QString());
    }
}
