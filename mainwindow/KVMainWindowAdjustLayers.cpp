// Adjustment layers and photo-adjust dialogs of the window: the undo step of a
// layer's parameters, the channel names of the level dialogs and the dialogs
// the photo-adjust entries open.

#include "mainwindow/KVMainWindowPrivate.h"
#include "imaging/channels/KvChannelUIControl.h"

#include "canvas/commands/OtherParamCommand.h"
#include "document/LayerListController.h"
#include "util/KVTranslator.h"

#include <framework/KVRootObject.h>
#include <framework/UndoRedo.h>

bool CKVMainWindow::pushOtherParamCommand(CKVRootObject *obj, const QVariantMap &after, const QVariantMap &before,
                                          int kind)
{
    if (!obj)
        return false;
    CUndoRedo::GetInstance()->push(new COtherParamCommand(obj, after, before, nullptr, kind));
    updateLayerThumbnail(obj);
    return true;
}

void CKVMainWindow::updateLayerThumbnail(CKVRootObject *obj)
{
    if (obj && d->layerList)
        d->layerList->updateLayerItem(obj);
}

QStringList CKVMainWindow::getChannelNames(bool withGray)
{
    if (isSupportFunction(QStringLiteral("channel"))) {
        CKvChannelUIControl *channels = d->services.channelControl;
        return channels ? channels->getChannelNames() : QStringList();
    }
    CKVTranslator *tr = CKVTranslator::GetInstance();
    const auto text = [tr](const char *key, const char *def) {
        return tr->getString(QLatin1String(key), QString::fromLatin1(def));
    };
    if (getDocColorSpace() == 1) {
        return {text("IDS_EPS_MODEL_CMYK", "CMYK"), text("IDS_MODEL_FILTER_CYAN", "Cyan"),
                text("IDS_COLOR_MAGENTA", "Magenta"), text("IDS_COLOR_YELLOW", "Yellow"),
                text("IDS_MODEL_COLOR_BLACK", "Black")};
    }
    QStringList names{QStringLiteral("RGB"), text("IDS_MODEL_COLOR_RED", "R"), text("IDS_MODEL_COLOR_GREEN", "G"),
                      text("IDS_MODEL_COLOR_BLUE", "B")};
    if (withGray)
        names.append(text("IDS_MODEL_FILTER_GRAYSCALE", "GRAY"));
    return names;
}

void CKVMainWindow::openObjectPhotoFunc(const QString &funcName)
{
    QString page;
    QString data;
    if (funcName == QLatin1String("curve")) {
        page = QStringLiteral("KvObjectPhotoCurve.qml");
        data = QStringLiteral("optype=bright");
    } else if (funcName == QLatin1String("hue")) {
        page = QStringLiteral("KvObjectPhotoHueSaturation.qml");
    } else if (funcName == QLatin1String("color balance")) {
        page = QStringLiteral("KvObjectPhotoColorBalance.qml");
    } else {
        return;
    }
    showDialog(page, data, true, 0, 0, width(), height(), true);
}
