/*
 * Turns effect requests into command bytes for the effect worker and opens the pages where their
 * values are set. A typical request closes its page on confirm or cancel, builds the bytes, then
 * goes through passImageEffect or applySpecialProperty, which do nothing until setUpWorker has
 * stored a worker. The progress methods show and close the busy page and tell a computation
 * whether to go on; m_effectConfirm chooses which display they use and must not change between
 * start and end. The rest serves thumbnails, blend mode names and the scaling jobs of puzzle
 * pictures.
 */
#include "imaging/ImageEffectController.h"

#include "imaging/ImageEffectDialogHost.h"
#include "imaging/ImageEffectRecordHost.h"
#include "imaging/ImageEffectTargetHost.h"
#include "imaging/ImageEffectWindowHost.h"
#include "imaging/ImageEffectWorker.h"
#include "imaging/ImageWorker.h"
#include "imaging/effects/BlendModeList.h"
#include "imaging/effects/EffectThumbnail.h"
#include "imaging/effects/ImageEffectCommand.h"
#include "imaging/effects/SimpleImageProcessThread.h"
#include "imaging/effects/SpecialEffects.h"
#include "kvimage/KvImage.h"

#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/ToolParamBlock.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTime>

#include <cmath>
#include <cstring>

namespace {

const char kEffectBusyPage[] = "KvProgressBar.qml";
const char kFrostedGlassPage[] = "KvObjectFrostedGlass.qml";
// One property id serves brightness and contrast, curves, focus blur and stylize. The id does not
// tell them apart, so the bytes passed with it must.
constexpr int kEffectPropertyId = 202;

QString effectText(const char *key, const char *fallback)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(fallback));
}

} // namespace

CImageEffectController::CImageEffectController(IImageEffectTargetHost *target, IImageEffectDialogHost *dialogs,
                                               IImageEffectRecordHost *records, IImageEffectWindowHost *window,
                                               QObject *parent)
    : QObject(parent)
    , m_target(target)
    , m_dialogs(dialogs)
    , m_records(records)
    , m_window(window)
{
}

CImageEffectController::~CImageEffectController() = default;

// Gives the first selected object only while it is visible, so callers treat a hidden picture like
// an empty selection. Methods that call firstSelected directly accept hidden objects too.
CKVRootObject *CImageEffectController::shownTarget() const
{
    CKVRootObject *target = m_target->firstSelected();
    return target && target->isVisible() ? target : nullptr;
}

// ---- the worker ------------------------------------------------------------------

void CImageEffectController::releaseWorkers()
{
    // The effect worker was given an image worker in its constructor, so it goes first and never
    // outlives one it may still use. Both pointers are cleared, which makes a second call harmless
    // and lets the null checks in passImageEffect and applySpecialProperty hold afterwards.
    delete m_worker;
    m_worker = nullptr;
    delete m_imageWorker;
    m_imageWorker = nullptr;
}

// Builds the worker and gives it callbacks instead of the hosts themselves. The new pointer
// replaces m_worker without deleting an earlier worker, so releaseWorkers has to run first when
// one exists. The image worker passed in is not stored in m_imageWorker here.
CImageEffectWorker *CImageEffectController::setUpWorker(QWidget *window, CImageWorker *imageWorker)
{
    auto *worker = new CImageEffectWorker(window, imageWorker);
    CImageEffectWorker::Host host;
    IImageEffectTargetHost *target = m_target;
    IImageEffectDialogHost *dialogs = m_dialogs;
    // The callback asks the host again at each call, so the worker sees the selection of that
    // moment and not the one at set-up. It captures the host pointer by value, so the target host
    // must live as long as the worker.
    host.firstSelected = [target] { return target->firstSelected(); };
    host.setEffectConfirm = [this](bool on) { setEffectConfirm(on); };
    host.stopProgressBar = [dialogs](int percent) { dialogs->stopProgressBar(percent); };
    worker->setHost(host);
    m_worker = worker;
    return worker;
}

void CImageEffectController::passImageEffect(const QByteArray &command, const QString &action, bool lazy)
{
    // Without a worker the command is dropped silently; callers get no result to check.
    if (m_worker)
        m_worker->doImageEffect(command, action, lazy);
}

bool CImageEffectController::applySpecialProperty(CKVRootObject *target, int propertyId, QByteArray &bytes, bool flag,
                                                  bool confirm)
{
    // False also stands for a missing worker. The callers that look at the result repaint the page
    // or remember a folder only on true. The bytes go by non-const reference, which is why each
    // caller builds them in a local variable.
    return m_worker && m_worker->applySpecialProperty(target, propertyId, bytes, flag, confirm);
}

void CImageEffectController::closeEffectDialog(const QString &action, const QString &qmlName)
{
    // Any other action, such as a preview, leaves the page open and runs no events, because the
    // user is still changing values there.
    if (action != QLatin1String("confirm") && action != QLatin1String("cancel"))
        return;
    // An empty name closes nothing (the host would read it as every page).
    if (!qmlName.isEmpty() && qmlName != QLatin1String(kFrostedGlassPage))
        m_dialogs->closePage(qmlName, QVariantMap());
    // Lets the closed page disappear before the effect computes. Pending events run inside this
    // call and may change the selection, so a target has to be read after closeEffectDialog and
    // not before it.
    QCoreApplication::processEvents();
}

// ---- the commands ----------------------------------------------------------------

#define VMC_EFFECT_GUARD()                                                                                            \
    if (!m_target->framework())                                                                                       \
        return;

void CImageEffectController::doImageGrey()
{
    // The macro's return leaves the calling method when there is no framework. It already ends
    // with a semicolon, which is why its uses carry none.
    VMC_EFFECT_GUARD()
    passImageEffect(ImageEffectCommand::fullForm(0, QStringLiteral("grey"), QString()).bytes(), QString(), false);
}

void CImageEffectController::doImageColorBalana(int RedOffset, int GreenOffset, int BlueOffset, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QString());
    // This command shares the name "color_balance" with the one doImageColorBalance builds. The
    // codes, 2 here and 105 there, separate them, and the values that follow differ: three
    // integers here, nine and a flag there.
    passImageEffect(ImageEffectCommand::fullForm(2, QStringLiteral("color_balance"), action)
                        .addInt32(RedOffset)
                        .addInt32(GreenOffset)
                        .addInt32(BlueOffset)
                        .bytes(),
                    action, false);
}

void CImageEffectController::doImageBrightnessAndContrast(int iBrightness, double dContrast, const QString &action,
                                                          const QString &closeQmlName)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, closeQmlName);
    CKVRootObject *target = m_target->firstSelected();
    if (!target)
        return;
    QByteArray bytes = ImageEffectCommand::fullForm(20, QStringLiteral("brightness_contrast"), action)
                           .addInt32(iBrightness)
                           .addDouble(dContrast)
                           .bytes();
    // Goes to the first selected object directly instead of through passImageEffect. Only the
    // action "confirm" sets the last argument; every other action, an empty one included, is
    // applied as not confirmed.
    applySpecialProperty(target, kEffectPropertyId, bytes, true, action == QLatin1String("confirm"));
}

void CImageEffectController::doImageCurve(const QVector<QByteArray> &tables, const QString &action,
                                          const QString &closeQmlName)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, closeQmlName);
    CKVRootObject *target = m_target->firstSelected();
    if (!target)
        return;
    IDocument *document = m_target->framework()->getCurrentDocument();
    // The command carries the document's colour mode ahead of the tables. No open document counts
    // as RGB and gives 0.
    const qint32 cmyk = document && document->getColorMode() == 1 ? 1 : 0;
    ImageEffectCommand command = ImageEffectCommand::fullForm(20, QStringLiteral("image_curve"), action);
    command.addInt32(cmyk);
    // Five tables are written whatever the caller passes, so the layout stays fixed.
    // QVector::value gives a null array past the end: with three tables, channels 3 and 4 get an
    // empty, non-null array, as does a null table within the list.
    for (int channel = 0; channel < 5; ++channel) {
        const QByteArray table = tables.value(channel);
        command.addBytes(table.isNull() ? QByteArray("") : table);
    }
    QByteArray bytes = command.bytes();
    applySpecialProperty(target, kEffectPropertyId, bytes, true, action == QLatin1String("confirm"));
}

void CImageEffectController::doImageBlur(const QString &color, int iDepth, int iSharpSeq, const QString &action,
                                         const QString &closeQmlName)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, closeQmlName);
    // The colour comes first, then depth and sequence; the add calls set the order of the values
    // in the command, so they cannot be swapped without changing its layout.
    passImageEffect(ImageEffectCommand::fullForm(3, QStringLiteral("blur"), action)
                        .addColour64(QColor(color))
                        .addInt32(iDepth)
                        .addInt32(iSharpSeq)
                        .bytes(),
                    action, true);
}

void CImageEffectController::doImageOtherFilter(int nPara)
{
    VMC_EFFECT_GUARD()
    const QString action = QStringLiteral("confirm");
    passImageEffect(ImageEffectCommand::fullForm(9, QStringLiteral("effect_pencil"), action).addInt32(nPara).bytes(),
                    action, false);
}

void CImageEffectController::doImageFilter()
{
    VMC_EFFECT_GUARD()
    passImageEffect(ImageEffectCommand::fullForm(8, QStringLiteral("filter"), QString()).bytes(), QString(), false);
}

void CImageEffectController::doImageSharp()
{
    VMC_EFFECT_GUARD()
    passImageEffect(ImageEffectCommand::fullForm(4, QStringLiteral("sharp"), QString()).bytes(), QString(), false);
}

void CImageEffectController::doImageEffect(const QString &strEffectId, int iPara, const QString &action,
                                           const QString &closeQmlName)
{
    const int code = m_target->effectCode(strEffectId);
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, closeQmlName);
    // The command carries both the number looked up for the effect and its id as the name. The
    // single integer parameter is the same for every effect that comes this way.
    passImageEffect(ImageEffectCommand::fullForm(code, strEffectId, action).addInt32(iPara).bytes(), action, true);
}

void CImageEffectController::doImageEffectForSpreadImage(int iPara, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QLatin1String(kFrostedGlassPage));
    passImageEffect(ImageEffectCommand::fullForm(12, QStringLiteral("spread"), action).addInt32(iPara).bytes(), action,
                    true);
}

void CImageEffectController::doImageEffectForRippleImage(qlonglong lPhase, qlonglong lCycle, qlonglong lSwing,
                                                         int nMode, const QString &action)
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

void CImageEffectController::doImageEffectForSpiralImage(double mAngle, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QString());
    passImageEffect(ImageEffectCommand::fullForm(14, QStringLiteral("spiral"), action).addDouble(mAngle).bytes(),
                    action, true);
}

void CImageEffectController::doImageEffectForRotate3DImage(double dAngle, qlonglong lThick, bool bHori,
                                                           const QString &action)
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

void CImageEffectController::doImageEffectForRollImage(int x_offset, int y_offset, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QString());
    passImageEffect(
        ImageEffectCommand::fullForm(16, QStringLiteral("roll"), action).addInt32(x_offset).addInt32(y_offset).bytes(),
        action, false);
}

void CImageEffectController::doImageEffectForMosaicImage(int nXDegree, int nYDegree, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QString());
    passImageEffect(ImageEffectCommand::fullForm(17, QStringLiteral("mosaic"), action)
                        .addInt32(nXDegree)
                        .addInt32(nYDegree)
                        .bytes(),
                    action, false);
}

void CImageEffectController::doImageEffectForWind(int iWindPower, int iWindDirection, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QString());
    passImageEffect(ImageEffectCommand::fullForm(101, QStringLiteral("effect_wind"), action)
                        .addInt32(iWindPower)
                        .addInt32(iWindDirection)
                        .bytes(),
                    action, true);
}

void CImageEffectController::doImageEffectForShake(int iXOffset, int iYOffset, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QString());
    passImageEffect(ImageEffectCommand::fullForm(102, QStringLiteral("effect_shake"), action)
                        .addInt32(iXOffset)
                        .addInt32(iYOffset)
                        .bytes(),
                    action, true);
}

void CImageEffectController::doImageUSMsharpen(int radius, double amount, int threshold, const QString &action)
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

void CImageEffectController::doImageMoresharpen(int percent, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QString());
    passImageEffect(ImageEffectCommand::fullForm(30, QStringLiteral("moresharpen"), action).addInt32(percent).bytes(),
                    action, true);
}

void CImageEffectController::doImageEdgesharpen(double radius, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QString());
    passImageEffect(ImageEffectCommand::fullForm(29, QStringLiteral("edgesharpen"), action).addDouble(radius).bytes(),
                    action, true);
}

void CImageEffectController::doImageHSL(const QString &color, int iMode, int iRate, const QString &action)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, QString());
    // Uses the name "hsl_adjust" like doImageHSLAdjust, but with code 26 instead of 104 and a
    // single colour, mode and rate instead of rows. Whoever handles the command has to go by the
    // code.
    passImageEffect(ImageEffectCommand::fullForm(26, QStringLiteral("hsl_adjust"), action)
                        .addColour64(QColor(color))
                        .addInt32(iMode)
                        .addInt32(iRate)
                        .bytes(),
                    action, false);
}

void CImageEffectController::doImageHSLAdjust(const QVariantList &hMinLeft, const QVariantList &hMaxLeft,
                                              const QVariantList &hMinRight, const QVariantList &hMaxRight,
                                              const QVariantList &hRate, const QVariantList &sRate,
                                              const QVariantList &lRate, bool colorize, const QString &action,
                                              const QString &closeQmlName)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, closeQmlName);
    const QList<const QVariantList *> lists = {&hMinLeft, &hMaxLeft, &hMinRight, &hMaxRight, &hRate, &sRate, &lRate};
    // The shortest of the seven lists sets the number of rows, so at() below cannot run past an
    // end. With six entries in each list but five in lRate, five rows are sent and the sixth
    // entries are ignored. One empty list means no rows, and nothing is sent.
    int rows = hRate.size();
    for (const QVariantList *list : lists)
        rows = qMin(rows, list->size());
    if (rows < 1)
        return;
    ImageEffectCommand command = ImageEffectCommand::fullForm(104, QStringLiteral("hsl_adjust"), action);
    command.addInt32(rows);
    // Values are written row by row, not list by list: row 0 of all seven lists, then row 1, and
    // so on. Five rows give 35 integers after the count. The order of the lists array is therefore
    // part of the command's layout.
    for (int i = 0; i < rows; ++i) {
        for (const QVariantList *list : lists)
            command.addInt32(list->at(i).toInt());
    }
    command.addBool(colorize);
    passImageEffect(command.bytes(), action, false);
}

void CImageEffectController::doImageColorBalance(int cyan_midtones, int magenta_midtones, int yellow_midtones,
                                                 int cyan_shadows, int magenta_shadows, int yellow_shadows,
                                                 int cyan_highlights, int magenta_highlights, int yellow_highlights,
                                                 bool preserve_luminosity, const QString &action,
                                                 const QString &closeQmlName)
{
    VMC_EFFECT_GUARD()
    closeEffectDialog(action, closeQmlName);
    ImageEffectCommand command = ImageEffectCommand::fullForm(105, QStringLiteral("color_balance"), action);
    // Three groups of cyan, magenta and yellow, with midtones first, then shadows, then
    // highlights. The order differs from the usual shadows, midtones, highlights, so take care
    // when adding or moving a value.
    for (int value : {cyan_midtones, magenta_midtones, yellow_midtones, cyan_shadows, magenta_shadows,
                      yellow_shadows, cyan_highlights, magenta_highlights, yellow_highlights})
        command.addInt32(value);
    command.addBool(preserve_luminosity);
    passImageEffect(command.bytes(), action, false);
}

// ---- parameter dialogs of the effect list -------------------------------------------

double CImageEffectController::effectPixelCount(CKVRootObject *target) const
{
    // A selection's pixel count goes before the object's size, so a small selection in a huge
    // picture can still pass the limit. Zero means no selection to count: an object of 4000 by
    // 3000 then gives 12000000. Both callers have already refused a null target.
    const double selected = m_target->selectionPixels();
    if (selected != 0)
        return selected;
    const QSizeF size = target ? target->getSize() : QSizeF();
    return size.width() * size.height();
}

void CImageEffectController::showTooManyPixels()
{
    m_dialogs->showMessage(effectText("IDS_SETUP_MSG_TITLE", "Message"),
                           effectText("IDS_PHOTO_PIXELS_LARGE_INFO", "The image is too pixellate to apply the effect"),
                           QStringLiteral("OK"), QStringLiteral("WARNING"));
}

bool CImageEffectController::isEffectAvailable(const QString &strEid)
{
    // An effect without a G'MIC command needs no filter lookup and counts as available; the others
    // depend on whether the host offers their command.
    const QString command = SpecialEffects::gmicCommandOf(strEid);
    return command.isEmpty() || m_target->isFilterCommandAvailable(command);
}

// Returns true when the effect was refused, after telling the user, so callers can join it to
// their other reasons to stop. It has to stand last in such a condition, or the message would
// appear for an id that has no page at all.
bool CImageEffectController::refuseMissingEffect(const QString &eid)
{
    if (isEffectAvailable(eid))
        return false;
    m_dialogs->showMessage(
        effectText("IDS_SETUP_MSG_TITLE", "Message"),
        effectText("IDS_MSG_FILTER_NOT_AVAILABLE", "This filter is not available in this installation."),
        QStringLiteral("OK"), QStringLiteral("INFO"));
    return true;
}

void CImageEffectController::showSpecialEffectDialog(const QString &strEid)
{
    CKVRootObject *target = shownTarget();
    if (!target)
        return;
    // The hard limit is tested before the page is looked up, so a picture that is too large gets
    // its message even for an id without a dialog.
    const double pixels = effectPixelCount(target);
    if (pixels >= SpecialEffects::kTooManyPixels) {
        showTooManyPixels();
        return;
    }
    const SpecialEffects::DialogEntry entry = SpecialEffects::specialEffectDialog(strEid);
    if (entry.page.isEmpty() || refuseMissingEffect(strEid))
        return;
    // A threshold of 0 means the effect never asks. Otherwise a picture at or above it needs the
    // user's consent, and only the answer 0 goes on. The question comes after the availability
    // check, so nobody agrees to a wait for a filter that is not there.
    if (entry.askThreshold > 0 && pixels >= double(entry.askThreshold)) {
        const int answer = m_dialogs->showMessage(
            effectText("IDS_SETUP_MSG_TITLE", "Message"),
            effectText("IDS_MSG_TEXT_PIXELS_LARGE_INFO", "The picture pixel is high, and the loading speed will be "
                                                         "significantly affected. Continue processing? "),
            QStringLiteral("YESNO"), QStringLiteral("QUESTION"));
        if (answer != 0)
            return;
    }
    m_dialogs->showPage(entry.page, QString());
    // Shortcuts go off only once the page has been asked for; the early returns above leave them
    // on. Nothing in this method turns them on again.
    m_dialogs->setShortcutEnabled(false);
}

void CImageEffectController::showSpecialEffectWithAnchorPoint(const QString &strEid)
{
    CKVRootObject *target = m_target->firstSelected();
    if (!target)
        return;
    // The id "e-d-7" accepts hidden and rotated objects as they are. For the others a hidden
    // target ends the call, and a rotated one is merged first, before its pixels are counted,
    // because merging can change the size.
    const bool anyObject = strEid == QLatin1String("e-d-7");
    if (!anyObject) {
        if (!target->isVisible())
            return;
        if (target->getRotate() != 0.0)
            mergeRotationBeforeEffect();
    }
    // The id "e-d-3" is exempt from the pixel limit here. For focus blur, doFocusBlur makes its
    // own size check when the user confirms.
    if (strEid != QLatin1String("e-d-3") && effectPixelCount(target) >= SpecialEffects::kTooManyPixels) {
        showTooManyPixels();
        return;
    }
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const SpecialEffects::PanelEntry panel =
        SpecialEffects::anchorPointPanel(strEid, m_window->windowWidth(), double(setting->getObjectWidthRatio()),
                                         double(setting->getObjectHeightRatio()));
    if (panel.page.isEmpty() || refuseMissingEffect(strEid))
        return;
    if (strEid == QLatin1String("e-d-3"))
        m_window->switchToSelectTool();
    // While the panel is open this parameter stays "disable". closeGmicPainter sets it back to
    // "enable", and so does doFocusBlur for any action but a preview, so a new way to close such a
    // panel has to do the same.
    if (IFramework *framework = m_target->framework())
        framework->setGlobalParam(QStringLiteral("eventTransparent"), QStringLiteral("disable"));
    m_dialogs->showPanel(panel.page, panel.geometry);
    m_dialogs->setShortcutEnabled(false);
}

void CImageEffectController::mergeRotationBeforeEffect()
{
    // The panel works on the picture with its rotation baked in.
    if (!m_window->mergeSelectedRotation())
        writeLog(QStringLiteral("rotation not merged before the effect panel: no merge operation"));
}

void CImageEffectController::doPreviewBlur(const QString &strEid)
{
    CKVRootObject *target = m_target->selectedObject();
    if (!target) {
        m_dialogs->showMsgBox(effectText("IDS_MSGBOX_INFO_TITLE", "info"),
                              effectText("IDS_BUTTON_IMAGEEDIT_WARNING", ""), 1, 4);
        return;
    }
    // The page receives the picture's own pixel size, not its size on the canvas. For an 800 by
    // 600 picture the data ends in "imgWidth=800&imgHeight=600".
    const QSize size = target->getImageSize();
    const QString pageData = QStringLiteral("eid=%1&imgWidth=%2&imgHeight=%3")
                                 .arg(strEid)
                                 .arg(size.width())
                                 .arg(size.height());
    m_dialogs->showPage(QStringLiteral("KvObjectBlurPreview.qml"), pageData);
    m_dialogs->setShortcutEnabled(false);
}

void CImageEffectController::doFocusBlur(const QVariantMap &parameters)
{
    qDebug() << "CKVMainWindow::doFocusBlur()";
    CKVRootObject *target = shownTarget();
    if (!target || target->GetType() != OT_IMAGE)
        return;
    QString action = parameters.value(QStringLiteral("doFlag")).toString();
    SpecialEffects::FocusBlurParams params;
    if (!SpecialEffects::readFocusBlurParams(parameters, params)) {
        writeLog(QStringLiteral("focus blur refused: a value is not a number or out of range"));
        if (action != QLatin1String("cancel"))
            return;
        // A cancel still removes the preview; its values do not matter.
        params = SpecialEffects::FocusBlurParams();
    }
    bool tooBig = false;
    if (action == QLatin1String("confirm")) {
        const QSize size = target->getImageSize();
        // The product is formed in 64 bits because two ordinary int sizes can overflow 32: 50000
        // by 50000 is 2500000000, above 2147483647. A picture over the limit has its confirm
        // turned into a cancel, which removes the preview, and the user is told only after that
        // has been done.
        if (qint64(size.width()) * qint64(size.height()) > SpecialEffects::kFocusBlurMaxPixels) {
            action = QStringLiteral("cancel");
            tooBig = true;
        }
    }
    // Uses the action as it stands now, so a confirm changed to cancel above is neither built nor
    // applied as a confirm.
    QByteArray bytes = SpecialEffects::focusBlurCommand(action, params);
    if (applySpecialProperty(target, kEffectPropertyId, bytes, true, action == QLatin1String("confirm")))
        m_target->repaintPage();
    if (tooBig)
        m_dialogs->showInformationBox(effectText("IDS_BIGIMAGE_ISNOT_SUPPORTED", "Focus blur: Big image is not supported."));
    if (action == QLatin1String("preview")) {
        CObjectData *data = target->getObjectData();
        if (data) {
            // The handle record is created at the first preview and reused by later ones; it hangs
            // on the object's data, not on this controller. Clearing it with memset requires
            // FocusBlurHandleRecord to stay plain data, without members that have constructors.
            if (!data->focusBlur) {
                data->focusBlur = new FocusBlurHandleRecord;
                std::memset(data->focusBlur, 0, sizeof(FocusBlurHandleRecord));
                data->focusBlur->frameworkFlag = 0;
            }
            const QSizeF size = target->getSize();
            // The size is made finite and kept within 0 to 1.0e9 because converting a NaN or a
            // double beyond the int range to int is undefined. The handles follow the object's
            // size on the canvas, while the limit above uses the picture's pixels.
            const double w = std::isfinite(size.width()) ? qBound(0.0, size.width(), 1.0e9) : 0.0;
            const double h = std::isfinite(size.height()) ? qBound(0.0, size.height(), 1.0e9) : 0.0;
            SpecialEffects::computeFocusBlurHandles(int(w), int(h), params, *data->focusBlur);
        }
        m_target->repaintPage();
    } else if (IFramework *framework = m_target->framework()) {
        framework->setGlobalParam(QStringLiteral("eventTransparent"), QStringLiteral("enable"));
    }
}

void CImageEffectController::doImageGmicFilter(const QString &gmicCommand, const QString &action,
                                               const QString &filter)
{
    if (!m_target->framework())
        return;
    // The filter name takes the place of the effect's name, and the G'MIC command text follows as
    // the only parameter. No page is closed here, whatever the action.
    passImageEffect(ImageEffectCommand::fullForm(107, filter, action).addString(gmicCommand).bytes(), action, true);
}

void CImageEffectController::doGmicEffect(const QVariantMap &parameters)
{
    const QString name = parameters.value(QStringLiteral("gmicName")).toString();
    CKVRootObject *target = shownTarget();
    IFramework *framework = m_target->framework();
    if (!target || !framework)
        return;
    // This is a reference into the framework's shared tool block, so each assignment below is at
    // once visible to whatever draws the painter. An unknown name still updates position and size
    // but leaves the painter's name and points as they were.
    ToolParamBlock::GmicPainter &painter = framework->getToolParamBlock().gmic;
    const QPointF pos = target->getPos();
    const QSizeF size = target->getSize();
    painter.objPosX = pos.x();
    painter.objPosY = pos.y();
    // Clamped before the cast, since a double above the qint32 range has no defined conversion.
    // The percentages below are taken of these whole numbers, not of the exact size.
    painter.objW = qint32(qBound(0.0, size.width(), 2147483647.0));
    painter.objH = qint32(qBound(0.0, size.height(), 2147483647.0));
    const double w = painter.objW, h = painter.objH;
    // A missing key or text that is not a number reads as 0, and infinity or NaN is turned into 0
    // too, so the painter's coordinates stay finite.
    auto percent = [&](const char *key) {
        const double v = parameters.value(QLatin1String(key)).toDouble();
        return std::isfinite(v) ? v : 0.0;
    };
    if (name == QLatin1String(SpecialEffects::kPainterAngularBlur)) {
        painter.name = name;
        painter.centreX = percent("centerX") * w / 100.0;
        painter.centreY = percent("centerY") * h / 100.0;
    } else if (name == QLatin1String(SpecialEffects::kPainterCircle)) {
        painter.name = name;
        painter.centreX = percent("centerX") * w / 100.0;
        painter.centreY = percent("centerY") * h / 100.0;
        painter.radiusPtX = percent("radiusX") * w / 100.0;
        painter.radiusPtY = percent("radiusY") * h / 100.0;
        // radiusX and radiusY give a point on the circle, not two lengths; the radius is its
        // distance from the centre. On an 800 by 600 object, centre 50, 50 and radius point 75, 50
        // become (400, 300) and (600, 300), so the radius is 200.
        painter.radius = std::hypot(painter.radiusPtX - painter.centreX, painter.radiusPtY - painter.centreY);
        m_window->repaintWindow();
    }
}

void CImageEffectController::closeGmicPainter()
{
    // The shared state is reset even when no visible picture is selected; only clearing the
    // object's own "gmicName" needs one.
    if (IFramework *framework = m_target->framework()) {
        framework->setGlobalParam(QStringLiteral("eventTransparent"), QStringLiteral("enable"));
        // The picture draws the painter while the block names one.
        framework->getToolParamBlock().gmic.name.clear();
    }
    if (CKVRootObject *target = shownTarget())
        target->setOtherParams(QStringLiteral("gmicName"), QString());
}

void CImageEffectController::doImageStylize(int stylizeType, bool isCustom, const QString &stylize,
                                            int stylizeMixedValue, int stylizeColorValue, QString action,
                                            bool bBackground, int nWidth, int nHeight)
{
    QString folder;
    // Only the returned flag matters here, as one of the inputs to the route; the folder is just
    // the call's output argument.
    const bool offline = image_enable_stylize(folder);
    // An empty style name skips this check and is left to the route. A named picture that cannot
    // be read stops the call before either the online or the offline way is chosen.
    if (!stylize.isEmpty() && !SpecialEffects::isReadablePicture(stylize)) {
        writeLog(QStringLiteral("stylize refused: the style picture cannot be read: ") + stylize);
        return;
    }
    const SpecialEffects::StylizeRoute route = SpecialEffects::stylizeRoute(
        stylizeType, stylize, action, CKVAppSetting::GetInstance()->isOnlineMode(), offline);
    switch (route) {
    case SpecialEffects::StylizeRoute::Ignore:
    case SpecialEffects::StylizeRoute::Nothing:
        return;
    case SpecialEffects::StylizeRoute::Online:
        // Only these four values go online. The custom and background flags, the size and the
        // action serve the offline command or the route alone. This way also returns before the
        // test for a current page.
        doOnlineImageStylize({{QStringLiteral("style_channels"), stylizeType},
                              {QStringLiteral("style_image"), stylize},
                              {QStringLiteral("style_ratio"), stylizeMixedValue},
                              {QStringLiteral("color_ratio"), stylizeColorValue}});
        return;
    case SpecialEffects::StylizeRoute::Offline:
        break;
    }
    if (!m_target->hasCurrentPage())
        return;
    const bool wait = action == QLatin1String("confirm");
    // Override cursors stack in Qt, so each one set must be restored once. The code between here
    // and the restore has no return; a new early exit there would leave the wait cursor on.
    if (wait)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    if (CKVRootObject *target = m_target->firstSelected()) {
        QByteArray bytes = SpecialEffects::stylizeCommand(action, stylizeType, isCustom, stylize, stylizeMixedValue,
                                                          stylizeColorValue, bBackground, nWidth, nHeight);
        // The folder is remembered only when the worker accepted the command and a style picture
        // was named, so a failed attempt does not change it.
        if (applySpecialProperty(target, kEffectPropertyId, bytes, true, wait) && !stylize.isEmpty())
            m_records->rememberPictureFolder(stylize);
    }
    if (wait)
        QApplication::restoreOverrideCursor();
}

void CImageEffectController::doOnlineImageStylize(const QVariantMap &parameters)
{
    m_dialogs->sendOnlineStylize(parameters);
}

QString CImageEffectController::stylize_preview_path()
{
    QString folder;
    image_enable_stylize(folder);
    return QStringLiteral("file:///") + folder + QStringLiteral("/style_preview/");
}

void CImageEffectController::buildStylizeModel()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const QString common = setting->getCommonSkinPath();
    const QStringList names = SpecialEffects::stylizeTemplateNames();
    const QStringList keys = SpecialEffects::stylizeTemplateLabelKeys();
    QVariantList list;
    // Names and label keys are parallel lists: keys[i] belongs to names[i], so a new template
    // needs an entry at the same place in both. The name also forms the icon's file name and is
    // the label when no translation exists.
    for (int i = 0; i < names.size(); ++i) {
        QVariantMap entry;
        entry.insert(QStringLiteral("icon"),
                     QString(common + QStringLiteral("style_preview/") + names[i] + QStringLiteral(".jpg")));
        entry.insert(QStringLiteral("label"), CKVTranslator::GetInstance()->getString(keys[i], names[i]));
        list.append(entry);
    }
    QVariantMap custom;
    custom.insert(QStringLiteral("icon"),
                  QString(setting->getFullSkinPath() + QStringLiteral("top_icon/image_open.svg")));
    custom.insert(QStringLiteral("label"), effectText("IDS_MODEL_FILTER_CUSTOM", "custom"));
    // The custom entry goes last, after the templates, so its index equals the number of template
    // names and moves when a template is added.
    list.append(custom);
    // The finished list is stored before the signal, so a view that reads the model on the change
    // gets the new entries.
    m_iconModels = list;
    emit iconModelListChanged();
}

// ---- progress ----------------------------------------------------------------------

int CImageEffectController::notifyProgressChanged(int param, int percent, int type)
{
    // The type selects the phase: 0 starts, 1 reports a percentage, 2 ends. Only phase 1 has a
    // meaningful result, where 1 lets the computation go on and 0 stops it.
    Q_UNUSED(param)
    const QString now = QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    switch (type) {
    case 0:
        // Notes whether the loading flag was already down before this computation began. If so,
        // phase 1 goes on returning 1 to the end. If the flag was up and drops later, both
        // operands there are false and phase 1 returns 0.
        m_stopBeforeStart = !m_dialogs->isLoadingGoesOn();
        // A confirmed effect marks the selected object as being processed and shows the busy page;
        // any other shows the progress dialog and runs events so that it can appear before the
        // work starts.
        if (m_effectConfirm) {
            if (CKVRootObject *selected = m_target->selectedObject())
                selected->setTempValue(QLatin1String(TempValueKey::ImageProcessAsync), true);
            m_dialogs->showPage(QLatin1String(kEffectBusyPage), QString());
        } else {
            m_maxReportedPercent = 0;
            m_dialogs->showProgressDialog(3);
            QCoreApplication::processEvents();
        }
        qDebug().noquote() << now << "notifyProgressChanged start";
        return 0;
    case 1:
        // Only a rising percentage is reported, so the display never runs backwards: 10, 30, 20,
        // 40 is sent on as 10, 30, 40.
        if (percent > m_maxReportedPercent) {
            m_maxReportedPercent = percent;
            emit notifyImageProcessProgress(percent);
        }
        // Only a stop asked while this computation runs stops it: the flag a
        // stopped load left down would otherwise drop every effect applied
        // after it, its preview still on screen.
        return m_dialogs->isLoadingGoesOn() || m_stopBeforeStart ? 1 : 0;
    case 2:
        qDebug().noquote() << now << "notifyProgressChanged end";
        // Reset here as well as at the start, because the confirmed way does not reset it there;
        // without this the next confirmed effect would report nothing until it passed the old
        // maximum.
        m_maxReportedPercent = 0;
        m_stopBeforeStart = false;
        // Must find m_effectConfirm as it was at the start. If it changed in between, the busy
        // page would stay open or the finished signal would go out for the wrong display.
        if (!m_effectConfirm)
            emit notifyImageProcessFinished();
        else
            m_dialogs->closePage(QLatin1String(kEffectBusyPage), QVariantMap());
        return 0;
    default:
        return 0;
    }
}

bool CImageEffectController::loadProgress(int percent)
{
    // The exchange is atomic and returns the previous value, so of several calls with the same
    // percentage in a row only the first emits. Unlike notifyProgressChanged, it also passes on a
    // falling value, so a new load can begin again at 0.
    if (m_lastLoadPercent.fetchAndStoreOrdered(percent) != percent)
        emit notifyImageProcessProgress(percent);
    return m_dialogs->isLoadingGoesOn();
}

void CImageEffectController::slotImageProcessProgress(int percent)
{
    if (percent == m_lastLabelPercent)
        return;
    // Remembered before the label is looked up, so a percentage that arrives without a view is not
    // shown later by a repeat of the same value.
    m_lastLabelPercent = percent;
    QWidget *view = m_window->currentCanvasView();
    // The label is found by its object name among the view's children, so renaming it where it is
    // made would silently stop the display.
    QLabel *label = view ? view->findChild<QLabel *>(QStringLiteral("progressLabel")) : nullptr;
    if (!label)
        return;
    label->setText(QString::number(percent) + QLatin1Char('%'));
    label->setStyleSheet(percent == 100
                             ? QStringLiteral("QLabel {background:#7D7D7D; color: white; border:0px; padding-left:10px; }")
                             : QStringLiteral("QLabel {background:red; color: white; border:0px; padding-left:10px; }"));
}

// ---- thumbnails and blend modes ------------------------------------------------------

void CImageEffectController::processThumbImage(QImage *out, const QString &id)
{
    if (!out)
        return;
    *out = QImage();
    // The output has been emptied already, so every early return below leaves a null image and
    // never the caller's old picture.
    CKVRootObject *source = m_target->selectedObject();
    if (!source) {
        qDebug() << "processThumbImage failed, no selected image.";
        return;
    }
    const QVariantMap effectColor = m_records->colorInfo().value(QStringLiteral("effectcolor")).toMap();
    IKvPage *page = source->GetPage();
    const QSizeF pageSize = page ? page->getSize() : QSizeF();
    const EffectThumbnailRequest request =
        effectThumbnailRequest(id, effectColor.value(QStringLiteral("enable")).toBool(), pageSize);
    // An unknown id or an empty thumbnail size ends here, before the object is asked to render
    // anything.
    if (!request.valid || request.size.isEmpty())
        return;
    *out = source->getImageBySpecialProperty(*out, request.size.width(), request.size.height(), true,
                                             request.propertyId, request.bytes);
}

QVariantList CImageEffectController::getMixMode(bool isMixedOption)
{
    Q_UNUSED(isMixedOption)
    m_mixModes = BlendModeList::displayList();
    return m_mixModes;
}

QString CImageEffectController::getblendmodeText(int index, bool isMixedOption)
{
    CKVRootObject *selected = m_target->selectedObject();
    // The group variant needs both the option and a selected object of type 1010.
    // getblendmodeIndex computes the same two flags; they must stay alike, or an index from one
    // would name a different mode in the other.
    const bool groupMixed = selected && isMixedOption && selected->GetType() == 1010;
    return BlendModeList::nameOfEntry(index, selected != nullptr, groupMixed);
}

int CImageEffectController::getblendmodeIndex(const QString &blendName, bool isMixedOption)
{
    CKVRootObject *selected = m_target->selectedObject();
    const bool groupMixed = selected && isMixedOption && selected->GetType() == 1010;
    return BlendModeList::entryOfName(blendName, selected != nullptr, groupMixed);
}

// ---- puzzle pictures ---------------------------------------------------------------

void CImageEffectController::insertImageTmpFile(const QString &path)
{
    m_window->addPuzzleTempFile(path);
}

bool CImageEffectController::scaleBigImageForPuzzle(const QString &sourceId, const QString &path)
{
    // The thread object deletes itself through its finished signal. If it never starts, that
    // signal never comes, and the failure branch at the end does the cleaning up instead.
    auto *thread = new CSimpleImageProcessThread;
    CSimpleImageProcessThread::Reporter reporter;
    // Both run on the job's thread: the signal reaches the cells queued, the
    // file list is guarded by its mutex. The window and this controller
    // outlive the jobs (the jobs are waited for before the window goes).
    CImageEffectController *self = this;
    reporter.processEnd = [self](const QString &filePath, const QString &type, const QString &id) {
        emit self->simpleImageProcessEnd(filePath, type, id);
    };
    reporter.tmpFileWritten = [self](const QString &file) { self->insertImageTmpFile(file); };
    thread->setReporter(reporter);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    const QPointer<CSimpleImageProcessThread> job(thread);
    const QPointer<CImageEffectController> controller(this);
    // With this controller as context the lambda runs on the controller's thread, not on the
    // job's, so the list of pending scalings is not changed from the job here.
    connect(thread, &QThread::finished, this, [controller, sourceId] {
        if (controller)
            controller->m_window->removePendingScaling(sourceId);
    });
    // Registered before the start, so the job can be cancelled as soon as it runs. The callback
    // holds a QPointer, which turns null when the job is deleted; a late cancel then does nothing.
    m_window->addPendingScaling(sourceId, [job, sourceId] {
        if (job)
            job->cancelProcess(sourceId);
    });
    const bool started = thread->startScaleImage(sourceId, path);
    // Takes back the entry just added, so the window does not wait for or cancel a job that never
    // ran.
    if (!started) {
        m_window->removePendingScaling(sourceId);
        thread->deleteLater();
    }
    return started;
}
