// The document's colour space (RGB or CMYK) and the ICC profile picker of the
// camera-RAW panel, forwarded to the colour-space controller, and the local
// copies of downloaded lists (CLocalJsonStore).
#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowColorSpaceHost.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "imaging/ColorSpaceController.h"
#include "util/LocalJsonStore.h"

// Static in effect: the provider is stored once for the process, not for this window, and
// getNoFeatureFile then asks it instead of opening a dialog.
void CKVMainWindow::setNoFeatureFileProvider(
    std::function<QString(QWidget *, const QString &, const QString &, const QString &)> provider)
{
    CKVMainWindowColorSpaceHost::setFileProvider(std::move(provider));
}

// Makes the host and the controller on first use; both are children of the window. The members
// here that deal with the colour space go through this function rather than reading the state,
// which may still be empty.
CColorSpaceController *CKVMainWindow::colorSpace()
{
    MainWindowColorSpaceState &state = d->colorSpace;
    // The host comes first because the controller's constructor takes it.
    if (!state.host)
        state.host = new CKVMainWindowColorSpaceHost(this);
    if (!state.controller)
        state.controller = new CColorSpaceController(state.host, this);
    return state.controller;
}

void CKVMainWindow::adjustDocColorSpace(int nColorSpace)
{
    colorSpace()->adjustDocColorSpace(nColorSpace);
}

// The controller runs the choice and asks back through the host's chooseOpenFile, where a provider
// can stand in for the dialog.
QString CKVMainWindow::getNoFeatureFile()
{
    return colorSpace()->chooseIccProfileFile();
}

CObjectListModel *CKVMainWindow::documentListModel() const
{
    return d->qml->model(CMainViewController::Model::Documents);
}

QString CKVMainWindow::readLocalJsonFile(const QString &fileType, const QString &fileName)
{
    return CLocalJsonStore::read(fileType, fileName);
}

bool CKVMainWindow::saveLocalJsonFile(const QString &fileType, const QString &fileContent, const QString &fileName)
{
    return CLocalJsonStore::save(fileType, fileContent, fileName);
}

bool CKVMainWindow::acceptCanvasPresetReply(const QString &replyText)
{
    return CLocalJsonStore::acceptCanvasPresetReply(replyText);
}
