// The document's colour space (RGB or CMYK) and the profile file picker of
// the camera-RAW panel.
#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "formats/KvColorspaceUIControl.h"
#include "ui/ObjectListModel.h"
#include "util/KVLog.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>

#include <QFileDialog>

namespace {

using FileProvider = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;

FileProvider &fileProvider()
{
    static FileProvider provider;
    return provider;
}

} // namespace

void CKVMainWindow::setNoFeatureFileProvider(FileProvider provider)
{
    fileProvider() = std::move(provider);
}

void CKVMainWindow::adjustDocColorSpace(int nColorSpace)
{
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!document)
        return;
    const bool cmyk = nColorSpace == 1;
    if (cmyk == (document->getColorMode() == 1))
        return;
    const QByteArray profile = CKvColorspaceUIControl::getDefaultIccData(cmyk ? QStringLiteral("CMYK")
                                                                              : QStringLiteral("RGB"));
    // A document in a space without its working profile could not be saved
    // or shown truly: stay where it is.
    if (profile.isEmpty()) {
        writeLog(QStringLiteral("adjustDocColorSpace: no working profile for %1; the document keeps its space")
                     .arg(cmyk ? QStringLiteral("CMYK") : QStringLiteral("RGB")));
        return;
    }
    document->setColorMode(cmyk ? 1 : 0);
    document->setIccProfile(profile);
    d->records.docInfo.insert(QStringLiteral("docColorSpace"), cmyk ? 1 : 0);
    CObjectListModel *model = d->qml.documentList.get();
    for (int row = 0; model && row < documentCount() && row < model->length(); ++row) {
        if (documentAt(row) != document)
            continue;
        QVariantMap item = model->get(row);
        item.insert(QStringLiteral("colorspace"), document->getColorMode());
        item.insert(QStringLiteral("modify"), QStringLiteral("*"));
        model->modifyItem(row, item);
        break;
    }
    document->setModified(true);
}

QString CKVMainWindow::getNoFeatureFile()
{
    if (!d->services.framework)
        return QString();
    const QString filter =
        QStringLiteral("%1 (*.icc *.icm)").arg(translate(QStringLiteral("IDS_OPEN_FILE_ICC"),
                                                         QStringLiteral("ICC color properties file")));
    const QString title = translate(QStringLiteral("IDS_FILE_OPEN"), QStringLiteral("Open"));
    const QString folder = getAppSaveDir();
    if (fileProvider())
        return fileProvider()(this, title, folder, filter);
    return QFileDialog::getOpenFileName(this, title, folder, filter);
}

CObjectListModel *CKVMainWindow::documentListModel() const
{
    return d->qml.documentList.get();
}
