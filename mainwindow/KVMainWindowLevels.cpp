// Levels, threshold and binarization of the window: the commands of the levels,
// binarization and threshold dialogs, the levels dialog's histogram picture and
// percentages, and the automatic values the dialogs start from.

#include "mainwindow/KVMainWindowPrivate.h"

#include "imaging/ImageEffectWorker.h"
#include "imaging/WatermarkImageProvider.h"
#include "imaging/effects/ImageEffectCommand.h"
#include "util/KVTranslator.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QBuffer>
#include <cmath>
#include <QDataStream>
#include <QDebug>
#include <QMutexLocker>

namespace {

CKVRootObject *firstSelectedIn(IKvPage *page)
{
    const QList<CKVRootObject *> selected = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

// The first selected object when it is a shown picture.
CKVRootObject *visiblePicture(IKvPage *page)
{
    CKVRootObject *obj = firstSelectedIn(page);
    return obj && obj->isVisible() && obj->GetType() == OT_IMAGE ? obj : nullptr;
}

QString text(const char *key, const char *def)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(def));
}

double listValue(const QVariantList &list, int i, double def)
{
    bool ok = false;
    const double v = list.value(i).toDouble(&ok);
    return ok && std::isfinite(v) ? v : def;
}

} // namespace

void CKVMainWindow::showColorLevelDialog()
{
    if (!getSelectedObject()) {
        showMsgBox(text("IDS_MSGBOX_INFO_TITLE", "info"), text("IDS_BUTTON_IMAGEEDIT_WARNING", ""), 0, 2);
        return;
    }
    showDialog(QStringLiteral("KvColorLevelSetting.qml"), QString(), true, 0, 0, width(), height(), true);
}

void CKVMainWindow::doColorLevel(const QVariantMap &parameters)
{
    CKVRootObject *target = visiblePicture(getCurrentPage());
    if (!target || !d->services.imageEffectWorker)
        return;
    const QString action = parameters.value(QStringLiteral("doFlag")).toString();
    const int channels = qBound(0, parameters.value(QStringLiteral("total_channels")).toInt(), 5);
    const QVariantList low = parameters.value(QStringLiteral("input_low")).toList();
    const QVariantList gamma = parameters.value(QStringLiteral("input_gama")).toList();
    const QVariantList high = parameters.value(QStringLiteral("input_high")).toList();
    const QVariantList outLow = parameters.value(QStringLiteral("output_low")).toList();
    const QVariantList outHigh = parameters.value(QStringLiteral("output_high")).toList();
    ImageEffectCommand record = ImageEffectCommand::fullForm(20, QStringLiteral("color_scale"), action);
    record.addBool(getDocColorSpace() == 1);
    for (int c = 0; c < channels; ++c) {
        record.addDouble(qBound(0.0, listValue(low, c, 0), 255.0) / 255.0)
            .addDouble(qBound(0.01, listValue(gamma, c, 1.0), 9.99))
            .addDouble(qBound(0.0, listValue(high, c, 255), 255.0) / 255.0)
            .addDouble(qBound(0.0, listValue(outLow, c, 0), 255.0) / 255.0)
            .addDouble(qBound(0.0, listValue(outHigh, c, 255), 255.0) / 255.0);
    }
    record.addDouble(0).addDouble(1).addDouble(1).addDouble(0).addDouble(1);
    QByteArray bytes = record.bytes();
    d->services.imageEffectWorker->applySpecialProperty(target, SP_IMAGE_EFFECT, bytes, true,
                                                        action == QLatin1String("confirm"));
}

void CKVMainWindow::doAutoColorLevel()
{
    qDebug() << "CKVMainWindow::doAutoColorLevel(...)";
    IKvPage *page = getCurrentPage();
    CKVRootObject *target = visiblePicture(page);
    if (!target)
        return;
    if (target->SetSpecialProperty(SP_IMAGE_EFFECT,
                                   ImageEffectCommand::fullForm(33, QStringLiteral("auto_lovel"), QString()).bytes(),
                                   true))
        page->getScene()->update();
}

void CKVMainWindow::updateColorLevelImage(int index)
{
    qDebug() << "CKVMainWindow::updateColorLevelImage(" << index << ")";
    CHistogramSet &set = d->effects.levelHistograms;
    set.provider = dialogImageProvider(QStringLiteral("ColorLevelImage"));
    std::function<bool(QVector<int>(&)[CHistogramSet::kChannels])> cmyk;
    IFramework *framework = d->services.framework;
    if (!set.ready && framework && !framework->getCurrentDocument())
        return;
    if (getDocColorSpace() == 1) {
        cmyk = [this](QVector<int>(&out)[CHistogramSet::kChannels]) {
            QVector<QVector<int>> arrays;
            bool isCmyk = true;
            if (!getHistoGramValue(arrays, isCmyk))
                return false;
            for (int c = 0; c < CHistogramSet::kChannels; ++c)
                out[c] = arrays.value(c, QVector<int>(CHistogramSet::kBins, 0));
            return true;
        };
    }
    const CHistogramSet::Result result = set.build(firstSelectedIn(getCurrentPage()), QStringLiteral("original"),
                                                   index, true, cmyk, 0);
    if (result == CHistogramSet::Shown)
        emit notifyPreviewImage();
    else if (result == CHistogramSet::NoHistogram)
        emit callQmlRefeshImg();
}

void CKVMainWindow::updateColorLevelPercentage(int channel, int low, int gama, int high)
{
    // Shares of pixels, counted from the histogram's raw counts; a channel past the set has none.
    const QVector<int> p = d->effects.levelHistograms.percentages(channel, low, gama, high);
    emit notifyPercentage(p.value(0), p.value(1), p.value(2), p.value(3));
}

QVariantMap CKVMainWindow::getAutoBrightContrastValue()
{
    CKVRootObject *obj = getSelectedObject();
    if (!obj)
        return QVariantMap();
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        obj->GetSpecialProperty(SP_IMAGE_AUTO_LEVELS, out);
    }
    QDataStream in(bytes);
    double contrast = 0;
    double bright = 0;
    in >> contrast;
    if (in.status() != QDataStream::Ok)
        contrast = 0;
    in >> bright;
    if (in.status() != QDataStream::Ok)
        bright = 0;
    return {{QStringLiteral("contrast"), contrast}, {QStringLiteral("bright"), bright}};
}

void CKVMainWindow::doAutoBinarization()
{
    IKvPage *page = getCurrentPage();
    CKVRootObject *target = visiblePicture(page);
    if (!target)
        return;
    const QByteArray record = ImageEffectCommand::fullForm(34, QStringLiteral("auto_binarization"), QString())
                                  .addInt32(0)
                                  .addInt32(qint32(0xFF000000u))
                                  .addInt32(qint32(0xFFFFFFFFu))
                                  .bytes();
    if (target->SetSpecialProperty(SP_IMAGE_EFFECT, record, true))
        page->getScene()->update();
}

void CKVMainWindow::doColorBinary(const QVariantMap &parameters)
{
    IKvPage *page = getCurrentPage();
    CKVRootObject *target = visiblePicture(page);
    if (!target)
        return;
    const QByteArray record =
        ImageEffectCommand::fullForm(20, QStringLiteral("color_binary"),
                                     parameters.value(QStringLiteral("doFlag")).toString())
            .addInt32(parameters.value(QStringLiteral("threshold")).toInt())
            .addInt32(parameters.value(QStringLiteral("enable_blur"), 0).toInt())
            .addInt32(qint32(QColor(parameters.value(QStringLiteral("outputcolor0")).toString()).rgba()))
            .addInt32(qint32(QColor(parameters.value(QStringLiteral("outputcolor1")).toString()).rgba()))
            .bytes();
    if (target->SetSpecialProperty(SP_IMAGE_EFFECT, record, true))
        page->getScene()->update();
}

int CKVMainWindow::getImageDivideValue()
{
    CKVRootObject *obj = firstSelectedIn(getCurrentPage());
    if (!obj)
        return 0;
    QVector<qint32> buffer(257, 0);
    const QImage image = obj->getImageByName(QStringLiteral("original_calDivideValue"), buffer.data(), 1028);
    return image.isNull() ? 0 : buffer.at(256);
}

void CKVMainWindow::upBinarizationOutColor()
{
    QVariantMap saved;
    {
        QMutexLocker lock(&d->records.userRecordMutex);
        saved = d->records.userOperRecord.value(QStringLiteral("binarycolorparam")).toMap();
    }
    QVariantMap first{{QStringLiteral("color"), QStringLiteral("red")}};
    if (!saved.contains(QStringLiteral("binarycolor0"))) {
        first.insert(QStringLiteral("alpha"), 255);
        first.insert(QStringLiteral("enable"), true);
    }
    QVariantMap second{{QStringLiteral("color"), QStringLiteral("transparent")}};
    if (saved.contains(QStringLiteral("binarycolor1"))) {
        second.insert(QStringLiteral("alpha"), 0);
    } else {
        second.insert(QStringLiteral("alpha"), 255);
        second.insert(QStringLiteral("enable"), true);
    }
    d->records.colorInfo.insert(QStringLiteral("binarycolor0"), first);
    d->records.colorInfo.insert(QStringLiteral("binarycolor1"), second);
    emit updateColorInfo();
}
