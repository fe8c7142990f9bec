// A picture file chosen for one purpose, and the picture browser's folder.

#include "document/PictureChooserController.h"

#include "document/PictureChooserHost.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/LocalPath.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

// Asks the user for a picture file, or several, and hands the answer on according to the purpose
// string opType: some purposes end in a host command that loads or fills, others in a signal for
// the listening panels. The dialogs and commands belong to the host, which is held by reference
// and so must outlive this object; nothing is remembered between two calls. A separate lookup
// derives a folder from the first row of the host's picture list.
CPictureChooserController::CPictureChooserController(IPictureChooserHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

void CPictureChooserController::openFileForAddPic(const QString &opType, const QString &fillType)
{
    QString filter;
    if (opType == QLatin1String("svgAdd"))
        filter = QStringLiteral("%1(*.svg)")
                     .arg(CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_SVG_FILE"),
                                                                  QStringLiteral("SVG File")));
    QString file;
    QStringList files;
    if (opType == QLatin1String("puzzleAdd"))
        files = m_host.askPictureFiles(filter);
    else
        file = m_host.askPictureFile(filter);
    // "puzzleAdd" fills only the list and every other purpose only the single path, so one is
    // empty by design. Both being empty means the dialog was cancelled, whichever one was shown.
    if (file.isEmpty() && files.isEmpty())
        return;

    // Any fillType other than "local_picture" counts as online, so an unknown or empty value gives
    // fill number 4.
    const bool local = fillType == QLatin1String("local_picture");
    const int fillNumber = local ? 3 : 4;
    const QVariantMap fillParams{{QStringLiteral("image"), file}};
    if (opType == QLatin1String("add")) {
        m_host.loadPicture(file);
    } else if (opType == QLatin1String("browse")) {
        // Seam `CKVMainWindow::openFileForAddPic` "browse" and "replace", for Image viewer: log
        // that the picture viewer and replacing a picture are not available.
        writeLog(QStringLiteral("openFileForAddPic: the picture viewer is not available yet"));
    } else if (opType == QLatin1String("replace")) {
        writeLog(QStringLiteral("openFileForAddPic: replacing a picture is not available yet"));
    } else if (opType == QLatin1String("imgbgfill") || opType == QLatin1String("textfill")
               || opType == QLatin1String("arttextfill") || opType == QLatin1String("selectionfill")) {
        m_host.setFillProperty(false, fillNumber, fillParams);
    } else if (opType == QLatin1String("signfill")) {
        // The same record is stored and announced: a local picture gives mFillIndex 3,
        // subFillIndex 1 and type 36, an online one 4, 0 and 37. Without a settings instance only
        // the storing is skipped.
        const QVariantMap record{{QStringLiteral("image"), file},
                                 {QStringLiteral("mFillIndex"), fillNumber},
                                 {QStringLiteral("subFillIndex"), local ? 1 : 0}};
        if (CKVAppSetting *setting = CKVAppSetting::GetInstance())
            setting->setShapeBgFill(QString::fromUtf8(
                QJsonDocument(QJsonObject::fromVariantMap(record)).toJson(QJsonDocument::Indented)));
        m_host.notifyVectorShapeFill(local ? 36 : 37, record);
    } else if (opType == QLatin1String("canvasfill")) {
        m_host.setFillProperty(true, fillNumber, fillParams);
    } else if (opType == QLatin1String("puzzleAdd")) {
        // One signal per chosen file, in list order, so receivers need to handle just a single
        // path at a time.
        for (const QString &each : qAsConst(files))
            emit notifyOpenFileForAddPic(each, opType);
    } else if (opType == QLatin1String("puzzleFill")) {
        emit notifyOpenFileForAddPic(file, opType);
    } else if (opType == QLatin1String("strokeColor") || opType == QLatin1String("textureOverlay")
               || opType == QLatin1String("patternOverlay") || opType == QLatin1String("textureAdjustlayer")
               || opType == QLatin1String("patternAdjustlayer")) {
        emit notifyPsdStyleTextureChanged(opType, file);
    } else if (opType == QLatin1String("svgAdd")) {
        m_host.loadSvg(file);
    }
}

QString CPictureChooserController::picturesFolder()
{
    CObjectListModel *photos = m_host.photoList();
    // No list and an empty list are treated alike, which also keeps get(0) below from being
    // reached without a row.
    if (!photos || photos->length() == 0)
        return m_host.browserDefaultFolder();
    const QString url = photos->get(0).value(QStringLiteral("image_url")).toString();
    if (url.isEmpty())
        return QString();
    return QFileInfo(::toLocalPath(url)).absolutePath();
}
