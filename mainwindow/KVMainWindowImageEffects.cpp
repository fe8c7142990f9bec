// The image adjustments and effects of the window: the doImage... commands of
// the effect dialogs and lists, the worker that applies them, the framework's
// progress, the list thumbnails, the blend-mode entries and the puzzle's
// picture jobs.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVDialogNames.h"

#include "imaging/ImageEffectWorker.h"
#include "imaging/ImageWorker.h"
#include "imaging/KvToningUIControl.h"
#include "imaging/effects/BlendModeList.h"
#include "imaging/effects/EffectThumbnail.h"
#include "imaging/effects/ImageEffectCommand.h"
#include "imaging/effects/SimpleImageProcessThread.h"

#include "util/KVLog.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QMutexLocker>
#include <QPointer>
#include <QTime>

namespace {

const char kEffectBusyPage[] = "KvProgressBar.qml";
const char kFrostedGlassPage[] = "KvObjectFrostedGlass.qml";
constexpr int kEffectPropertyId = 202;

CKVRootObject *firstSelectedOf(IKvPage *page)
{
    if (!page)
        return nullptr;
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    return selected.isEmpty() ? nullptr : selected.first();
}

} // namespace

// ---- the worker ------------------------------------------------------------------

void CKVMainWindow::setUpImageEffectWorker()
{
    auto *worker = new CImageEffectWorker(this, d->services.imageWorker);
    CImageEffectWorker::Host host;
    host.firstSelected = [this] { return firstSelectedOf(getCurrentPage()); };
    host.setEffectConfirm = [this](bool on) { setEffectConfirm(on); };
    host.stopProgressBar = [this](int percent) { stopProgressBar(percent); };
    worker->setHost(host);
    d->services.imageEffectWorker = worker;
    if (d->services.toningControl)
        d->services.toningControl->setEffectWorker(worker);
}

CImageEffectWorker *CKVMainWindow::imageEffectWorker() const
{
    return d->services.imageEffectWorker;
}

void CKVMainWindow::passImageEffect(const QByteArray &command, const QString &action, bool lazy)
{
    if (d->services.imageEffectWorker)
        d->services.imageEffectWorker->doImageEffect(command, action, lazy);
}

bool CKVMainWindow::applySpecialProperty(CKVRootObject *target, int propertyId, QByteArray &bytes, bool flag,
                                         bool confirm)
{
    return d->services.imageEffectWorker
           && d->services.imageEffectWorker->applySpecialProperty(target, propertyId, bytes, flag, confirm);
}

void CKVMainWindow::setEffectConfirm(bool on)
{
    d->effects.effectConfirm = on;
}

bool CKVMainWindow::isEffectConfirm() const
{
    return d->effects.effectConfirm;
}

void CKVMainWindow::closeEffectDialog(const QString &action, const QString &qmlName)
{
    if (action != QLatin1String("confirm") && action != QLatin1String("cancel"))
        return;
    // An empty name closes nothing (the host would read it as every page).
    if (!qmlName.isEmpty() && qmlName != QLatin1String(kFrostedGlassPage))
        closeDialog(qmlName, QVariantMap());
    QCoreApplication::processEvents();
}

// ---- the commands ----------------------------------------------------------------

namespace {

// The commands differ only in code, id, parameters, laziness and the dialog
// they close; this carries them to the worker.
struct EffectSend
{
    CKVMainWindow *window;
    bool hasFramework;

    void operator()(const ImageEffectCommand &command, const QString &action, bool lazy) const
    {
        window->passImageEffect(command.bytes(), action, lazy);
    }
};

} // namespace

#define VMC_EFFECT_GUARD()                                                                                            \
    if (!d->services.framework)                                                                                       \
        return;

void CKVMainWindow::doImageGrey()
{
    VMC_EFFECT_GUARD()
    passImageEffect(ImageEffectCommand::fullForm(0, QStringLiteral("grey"), QString()).bytes(), QString(), false);
}

void CKVMainWindow::doImageColorBalana(int RedOffset, int GreenOffset, int BlueOffset, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QString());
    passImageEffect(ImageEffectCommand::fullForm(2, QStringLiteral("color_balance"), action)
                        .addInt32(RedOffset)
                        .addInt32(GreenOffset)
                        .addInt32(BlueOffset)
                        .bytes(),
                    action, false);
}

void CKVMainWindow::doImageBrightnessAndContrast(int iBrightness, double dContrast, const QString &action,
                                                 const QString &closeQmlName)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, closeQmlName);
    CKVRootObject *target = firstSelectedOf(getCurrentPage());
    if (!target)
        return;
    QByteArray bytes = ImageEffectCommand::fullForm(20, QStringLiteral("brightness_contrast"), action)
                           .addInt32(iBrightness)
                           .addDouble(dContrast)
                           .bytes();
    applySpecialProperty(target, kEffectPropertyId, bytes, true, action == QLatin1String("confirm"));
}

void CKVMainWindow::doImageCurve(const QVector<QByteArray> &tables, const QString &action,
                                 const QString &closeQmlName)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, closeQmlName);
    IKvPage *page = getCurrentPage();
    if (!page)
        return;
    IDocument *document = d->services.framework->getCurrentDocument();
    const qint32 cmyk = document && document->getColorMode() == 1 ? 1 : 0;
    CKVRootObject *target = firstSelectedOf(page);
    if (!target)
        return;
    ImageEffectCommand command = ImageEffectCommand::fullForm(20, QStringLiteral("image_curve"), action);
    command.addInt32(cmyk);
    for (int channel = 0; channel < 5; ++channel) {
        const QByteArray table = tables.value(channel);
        command.addBytes(table.isNull() ? QByteArray("") : table);
    }
    QByteArray bytes = command.bytes();
    applySpecialProperty(target, kEffectPropertyId, bytes, true, action == QLatin1String("confirm"));
}

void CKVMainWindow::doImageBlur(const QString &color, int iDepth, int iSharpSeq, const QString &action,
                                const QString &closeQmlName)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, closeQmlName);
    passImageEffect(ImageEffectCommand::fullForm(3, QStringLiteral("blur"), action)
                        .addColour64(QColor(color))
                        .addInt32(iDepth)
                        .addInt32(iSharpSeq)
                        .bytes(),
                    action, true);
}

void CKVMainWindow::doImageOtherFilter(int nPara)
{
    VMC_EFFECT_GUARD()
    const QString action = QStringLiteral("confirm");
    passImageEffect(ImageEffectCommand::fullForm(9, QStringLiteral("effect_pencil"), action).addInt32(nPara).bytes(),
                    action, false);
}

void CKVMainWindow::doImageFilter()
{
    VMC_EFFECT_GUARD()
    passImageEffect(ImageEffectCommand::fullForm(8, QStringLiteral("filter"), QString()).bytes(), QString(), false);
}

void CKVMainWindow::doImageSharp()
{
    VMC_EFFECT_GUARD()
    passImageEffect(ImageEffectCommand::fullForm(4, QStringLiteral("sharp"), QString()).bytes(), QString(), false);
}

void CKVMainWindow::doImageEffect(const QString &strEffectId, int iPara, const QString &action,
                                  const QString &closeQmlName)
{
    const int code = getImageEffectType(strEffectId);
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, closeQmlName);
    passImageEffect(ImageEffectCommand::fullForm(code, strEffectId, action).addInt32(iPara).bytes(), action, true);
}

void CKVMainWindow::doImageEffectForSpreadImage(int iPara, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QLatin1String(kFrostedGlassPage));
    passImageEffect(ImageEffectCommand::fullForm(12, QStringLiteral("spread"), action).addInt32(iPara).bytes(), action,
                    true);
}

void CKVMainWindow::doImageEffectForRippleImage(qlonglong lPhase, qlonglong lCycle, qlonglong lSwing, int nMode,
                                                const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QString());
    passImageEffect(ImageEffectCommand::fullForm(13, QStringLiteral("ripple"), action)
                        .addInt64(lPhase)
                        .addInt64(lCycle)
                        .addInt64(lSwing)
                        .addInt32(nMode)
                        .bytes(),
                    action, true);
}

void CKVMainWindow::doImageEffectForSpiralImage(double mAngle, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QString());
    passImageEffect(ImageEffectCommand::fullForm(14, QStringLiteral("spiral"), action).addDouble(mAngle).bytes(),
                    action, true);
}

void CKVMainWindow::doImageEffectForRotate3DImage(double dAngle, qlonglong lThick, bool bHori, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QString());
    passImageEffect(ImageEffectCommand::fullForm(15, QStringLiteral("rotate3d"), action)
                        .addDouble(dAngle)
                        .addInt64(lThick)
                        .addBool(bHori)
                        .bytes(),
                    action, true);
}

void CKVMainWindow::doImageEffectForRollImage(int x_offset, int y_offset, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QString());
    passImageEffect(
        ImageEffectCommand::fullForm(16, QStringLiteral("roll"), action).addInt32(x_offset).addInt32(y_offset).bytes(),
        action, false);
}

void CKVMainWindow::doImageEffectForMosaicImage(int nXDegree, int nYDegree, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QString());
    passImageEffect(ImageEffectCommand::fullForm(17, QStringLiteral("mosaic"), action)
                        .addInt32(nXDegree)
                        .addInt32(nYDegree)
                        .bytes(),
                    action, false);
}

void CKVMainWindow::doImageEffectForWind(int iWindPower, int iWindDirection, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QString());
    passImageEffect(ImageEffectCommand::fullForm(101, QStringLiteral("effect_wind"), action)
                        .addInt32(iWindPower)
                        .addInt32(iWindDirection)
                        .bytes(),
                    action, true);
}

void CKVMainWindow::doImageEffectForShake(int iXOffset, int iYOffset, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QString());
    passImageEffect(ImageEffectCommand::fullForm(102, QStringLiteral("effect_shake"), action)
                        .addInt32(iXOffset)
                        .addInt32(iYOffset)
                        .bytes(),
                    action, true);
}

void CKVMainWindow::doImageUSMsharpen(int radius, double amount, int threshold, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QString());
    passImageEffect(ImageEffectCommand::fullForm(28, QStringLiteral("unsharpen"), action)
                        .addInt32(radius)
                        .addDouble(amount)
                        .addInt32(threshold)
                        .bytes(),
                    action, true);
}

void CKVMainWindow::doImageMoresharpen(int percent, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QString());
    passImageEffect(ImageEffectCommand::fullForm(30, QStringLiteral("moresharpen"), action).addInt32(percent).bytes(),
                    action, true);
}

void CKVMainWindow::doImageEdgesharpen(double radius, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QString());
    passImageEffect(ImageEffectCommand::fullForm(29, QStringLiteral("edgesharpen"), action).addDouble(radius).bytes(),
                    action, true);
}

void CKVMainWindow::doImageHSL(const QString &color, int iMode, int iRate, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QString());
    passImageEffect(ImageEffectCommand::fullForm(26, QStringLiteral("hsl_adjust"), action)
                        .addColour64(QColor(color))
                        .addInt32(iMode)
                        .addInt32(iRate)
                        .bytes(),
                    action, false);
}

void CKVMainWindow::doImageHSLAdjust(const QVariantList &hMinLeft, const QVariantList &hMaxLeft,
                                     const QVariantList &hMinRight, const QVariantList &hMaxRight,
                                     const QVariantList &hRate, const QVariantList &sRate, const QVariantList &lRate,
                                     bool colorize, const QString &action, const QString &closeQmlName)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, closeQmlName);
    // The ranges come as seven parallel lists; only the rows all of them
    // carry are written.
    const QList<const QVariantList *> lists = {&hMinLeft, &hMaxLeft, &hMinRight, &hMaxRight, &hRate, &sRate, &lRate};
    int rows = hRate.size();
    for (const QVariantList *list : lists)
        rows = qMin(rows, list->size());
    if (rows < 1)
        return;
    ImageEffectCommand command = ImageEffectCommand::fullForm(104, QStringLiteral("hsl_adjust"), action);
    command.addInt32(rows);
    for (int i = 0; i < rows; ++i) {
        for (const QVariantList *list : lists)
            command.addInt32(list->at(i).toInt());
    }
    command.addBool(colorize);
    passImageEffect(command.bytes(), action, false);
}

void CKVMainWindow::doImageColorBalance(int cyan_midtones, int magenta_midtones, int yellow_midtones,
                                        int cyan_shadows, int magenta_shadows, int yellow_shadows,
                                        int cyan_highlights, int magenta_highlights, int yellow_highlights,
                                        bool preserve_luminosity, const QString &action, const QString &closeQmlName)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, closeQmlName);
    ImageEffectCommand command = ImageEffectCommand::fullForm(105, QStringLiteral("color_balance"), action);
    for (int value : {cyan_midtones, magenta_midtones, yellow_midtones, cyan_shadows, magenta_shadows,
                      yellow_shadows, cyan_highlights, magenta_highlights, yellow_highlights})
        command.addInt32(value);
    command.addBool(preserve_luminosity);
    passImageEffect(command.bytes(), action, false);
}

#undef VMC_EFFECT_GUARD

// ---- progress ----------------------------------------------------------------------

int CKVMainWindow::progressNotice(int param, int percent, int type)
{
    return notifyProgressChanged(param, percent, type);
}

int CKVMainWindow::notifyProgressChanged(int param, int percent, int type)
{
    Q_UNUSED(param)
    MainWindowEffectState &e = d->effects;
    const QString now = QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    switch (type) {
    case 0:
        if (e.effectConfirm) {
            if (CKVRootObject *selected = getSelectedObject())
                selected->setTempValue(QLatin1String(TempValueKey::ImageProcessAsync), true);
            showDialog(QLatin1String(kEffectBusyPage), QString(), true, 0, 0, width(), height(), true);
        } else {
            e.maxReportedPercent = 0;
            showProgressDialog(3);
            QCoreApplication::processEvents();
        }
        qDebug().noquote() << now << "notifyProgressChanged start";
        return 0;
    case 1:
        if (percent > e.maxReportedPercent) {
            e.maxReportedPercent = percent;
            emit notifyImageProcessProgress(percent);
        }
        return isLoadingGoesOn() ? 1 : 0;
    case 2:
        qDebug().noquote() << now << "notifyProgressChanged end";
        e.maxReportedPercent = 0;
        if (!e.effectConfirm)
            emit notifyImageProcessFinished();
        else
            closeDialog(QLatin1String(kEffectBusyPage), QVariantMap());
        return 0;
    default:
        return 0;
    }
}

void CKVMainWindow::emitImageProcessProgress(CKVMainWindow *window, int percent)
{
    if (window)
        emit window->notifyImageProcessProgress(percent);
}

bool CKVMainWindow::imageLoadProgressCallback(CKVMainWindow *window, int percent)
{
    if (!window)
        return false;
    if (window->d->effects.lastLoadPercent.fetchAndStoreOrdered(percent) != percent)
        emit window->notifyImageProcessProgress(percent);
    return window->isLoadingGoesOn();
}

void CKVMainWindow::slotImageProcessProgress(int percent)
{
    if (percent == d->effects.lastLabelPercent)
        return;
    d->effects.lastLabelPercent = percent;
    QWidget *view = reinterpret_cast<QWidget *>(currentGraphicsView());
    QLabel *label = view ? view->findChild<QLabel *>(QStringLiteral("progressLabel")) : nullptr;
    if (!label)
        return;
    label->setText(QString::number(percent) + QLatin1Char('%'));
    label->setStyleSheet(percent == 100
                             ? QStringLiteral("QLabel {background:#7D7D7D; color: white; border:0px; padding-left:10px; }")
                             : QStringLiteral("QLabel {background:red; color: white; border:0px; padding-left:10px; }"));
}

// ---- thumbnails and blend modes ------------------------------------------------------

void CKVMainWindow::processThumbImage(QImage *out, const QString &id)
{
    if (!out)
        return;
    *out = QImage();
    CKVRootObject *source = getSelectedObject();
    if (!source) {
        qDebug() << "processThumbImage failed, no selected image.";
        return;
    }
    const QVariantMap effectColor = colorInfo().value(QStringLiteral("effectcolor")).toMap();
    IKvPage *page = source->GetPage();
    const QSizeF pageSize = page ? page->getSize() : QSizeF();
    const EffectThumbnailRequest request =
        effectThumbnailRequest(id, effectColor.value(QStringLiteral("enable")).toBool(), pageSize);
    if (!request.valid || request.size.isEmpty())
        return;
    *out = source->getImageBySpecialProperty(*out, request.size.width(), request.size.height(), true,
                                             request.propertyId, request.bytes);
}

QVariantList CKVMainWindow::getMixMode(bool isMixedOption)
{
    Q_UNUSED(isMixedOption)
    d->effects.mixModes = BlendModeList::displayList();
    return d->effects.mixModes;
}

QString CKVMainWindow::getblendmodeText(int index, bool isMixedOption)
{
    CKVRootObject *selected = getSelectedObject();
    const bool groupMixed = selected && isMixedOption && selected->GetType() == 1010;
    return BlendModeList::nameOfEntry(index, selected != nullptr, groupMixed);
}

int CKVMainWindow::getblendmodeIndex(const QString &blendName, bool isMixedOption)
{
    CKVRootObject *selected = getSelectedObject();
    const bool groupMixed = selected && isMixedOption && selected->GetType() == 1010;
    return BlendModeList::entryOfName(blendName, selected != nullptr, groupMixed);
}

// ---- puzzle pictures ---------------------------------------------------------------

void CKVMainWindow::insertImageTmpFile(const QString &path)
{
    addPuzzleTempFile(path);
}

bool CKVMainWindow::scaleBigImageForPuzzle(const QString &sourceId, const QString &path)
{
    auto *thread = new CSimpleImageProcessThread;
    const QPointer<CKVMainWindow> window(this);
    CSimpleImageProcessThread::Reporter reporter;
    // Both run on the job's thread: the signal reaches the cells queued, the
    // file list is guarded by its mutex. The window outlives its jobs (the
    // jobs are waited for before it goes).
    CKVMainWindow *self = this;
    reporter.processEnd = [self](const QString &filePath, const QString &type, const QString &id) {
        emit self->simpleImageProcessEnd(filePath, type, id);
    };
    reporter.tmpFileWritten = [self](const QString &file) { self->insertImageTmpFile(file); };
    thread->setReporter(reporter);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    const QPointer<CSimpleImageProcessThread> job(thread);
    connect(thread, &QThread::finished, this, [window, sourceId, job] {
        Q_UNUSED(job)
        if (window)
            window->removePendingScaling(sourceId);
    });
    addPendingScaling(sourceId, [job, sourceId] {
        if (job)
            job->cancelProcess(sourceId);
    });
    const bool started = thread->startScaleImage(sourceId, path);
    if (!started) {
        removePendingScaling(sourceId);
        thread->deleteLater();
    }
    return started;
}
