/*
 * Turns the settings of the levels and binarization pages into effect records for the selected
 * picture, and supplies those pages with histogram images, pixel shares and starting values. The
 * methods that change a picture first ask visiblePicture for a target and do nothing without one.
 * colorLevelPageOpened and updateColorLevelImage prepare the shared histogram set from which
 * updateColorLevelPercentage later counts. Dialogs, stored choices, undo steps and layer rows are
 * reached through the three host interfaces.
 */
#include "imaging/ImageLevelsController.h"

#include "imaging/ImageEffectDialogHost.h"
#include "imaging/ImageEffectRecordHost.h"
#include "imaging/ImageEffectTargetHost.h"
#include "imaging/channels/KvChannelUIControl.h"
#include "imaging/effects/ImageEffectCommand.h"
#include "util/KVTranslator.h"

#include <framework/IFramework.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QColor>
#include <QDataStream>
#include <QDebug>

#include <cmath>

namespace {

QString levelsText(const char *key, const char *def)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(def));
}

// An index past the end yields an invalid variant, whose conversion fails, so short lists fall
// back to def. NaN and infinity do too, as the callers' range limits cannot be relied on to handle
// NaN.
double levelsListValue(const QVariantList &list, int i, double def)
{
    bool ok = false;
    const double v = list.value(i).toDouble(&ok);
    return ok && std::isfinite(v) ? v : def;
}

} // namespace

CImageLevelsController::CImageLevelsController(IImageEffectTargetHost *target, IImageEffectDialogHost *dialogs,
                                               IImageEffectRecordHost *records, QObject *parent)
    : QObject(parent)
    , m_target(target)
    , m_dialogs(dialogs)
    , m_records(records)
{
    // The trailing parentheses zero all 256 entries; without them the tables would start with
    // indeterminate values.
    for (auto &table : m_colorLevelTables)
        table.reset(new quint32[256]());
}

// Frees the tables while the controller lives on, so the entries are null from here. Calling it
// again does no harm.
void CImageLevelsController::releaseColorLevelTables()
{
    for (auto &table : m_colorLevelTables)
        table.reset();
}

CImageLevelsController::~CImageLevelsController() = default;

// Null when nothing is selected, when the object is hidden or when it is not an image, so callers
// need a single check.
CKVRootObject *CImageLevelsController::visiblePicture() const
{
    CKVRootObject *obj = m_target->firstSelected();
    return obj && obj->isVisible() && obj->GetType() == OT_IMAGE ? obj : nullptr;
}

void CImageLevelsController::showColorLevelDialog()
{
    // This check is wider than visiblePicture: a row selected in the layer panel or an object of
    // another type also opens the page.
    if (!m_target->selectedObject()) {
        m_dialogs->showMsgBox(levelsText("IDS_MSGBOX_INFO_TITLE", "info"),
                              levelsText("IDS_BUTTON_IMAGEEDIT_WARNING", ""), 0, 2);
        return;
    }
    m_dialogs->showPage(QStringLiteral("KvColorLevelSetting.qml"), QString());
}

void CImageLevelsController::doColorLevel(const QVariantMap &parameters)
{
    CKVRootObject *target = visiblePicture();
    if (!target)
        return;
    const QString action = parameters.value(QStringLiteral("doFlag")).toString();
    // A missing count reads as 0 and larger ones stop at 5, which limits how many channel groups
    // the loop writes.
    const int channels = qBound(0, parameters.value(QStringLiteral("total_channels")).toInt(), 5);
    const QVariantList low = parameters.value(QStringLiteral("input_low")).toList();
    const QVariantList gamma = parameters.value(QStringLiteral("input_gama")).toList();
    const QVariantList high = parameters.value(QStringLiteral("input_high")).toList();
    const QVariantList outLow = parameters.value(QStringLiteral("output_low")).toList();
    const QVariantList outHigh = parameters.value(QStringLiteral("output_high")).toList();
    ImageEffectCommand record = ImageEffectCommand::fullForm(20, QStringLiteral("color_scale"), action);
    record.addBool(m_target->docColorSpace() == 1);
    // Each channel adds five doubles in a fixed order: input low, gamma, input high, output low,
    // output high. Levels are scaled from 0..255 to 0..1, while gamma stays a plain factor within
    // 0.01..9.99. For example, low 51, gamma 1, high 204 and output 0 to 255 become 0.2, 1, 0.8,
    // 0, 1.
    for (int c = 0; c < channels; ++c) {
        record.addDouble(qBound(0.0, levelsListValue(low, c, 0), 255.0) / 255.0)
            .addDouble(qBound(0.01, levelsListValue(gamma, c, 1.0), 9.99))
            .addDouble(qBound(0.0, levelsListValue(high, c, 255), 255.0) / 255.0)
            .addDouble(qBound(0.0, levelsListValue(outLow, c, 0), 255.0) / 255.0)
            .addDouble(qBound(0.0, levelsListValue(outHigh, c, 255), 255.0) / 255.0);
    }
    // Closes the record with one neutral group, the same five values a channel gets when its list
    // entries are missing. Three channels therefore give four groups.
    record.addDouble(0).addDouble(1).addDouble(1).addDouble(0).addDouble(1);
    QByteArray bytes = record.bytes();
    m_target->applySpecialProperty(target, SP_IMAGE_EFFECT, bytes, true, action == QLatin1String("confirm"));
}

void CImageLevelsController::doAutoColorLevel()
{
    qDebug() << "CKVMainWindow::doAutoColorLevel(...)";
    CKVRootObject *target = visiblePicture();
    if (!target)
        return;
    // The record goes directly to the object here, not through the host's applySpecialProperty,
    // and the page is redrawn only if the object accepted it.
    if (target->SetSpecialProperty(SP_IMAGE_EFFECT,
                                   ImageEffectCommand::fullForm(33, QStringLiteral("auto_lovel"), QString()).bytes(),
                                   true))
        m_target->repaintPage();
}

void CImageLevelsController::updateColorLevelImage(int index)
{
    qDebug() << "CKVMainWindow::updateColorLevelImage(" << index << ")";
    CHistogramSet &set = m_levelHistograms;
    // Fetched anew on each call, because the provider exists only while the page is open and is
    // null otherwise.
    set.provider = m_dialogs->dialogImageProvider(QStringLiteral("ColorLevelImage"));
    std::function<bool(QVector<int>(&)[CHistogramSet::kChannels])> cmyk;
    IFramework *framework = m_target->framework();
    // Without a prepared set there must be a current document to build from. A run without a
    // framework passes this check and goes on.
    if (!set.ready && framework && !framework->getCurrentDocument())
        return;
    if (m_target->docColorSpace() == 1) {
        IImageEffectTargetHost *host = m_target;
        // Only a CMYK document fills this callback; for others it stays empty. It captures the
        // host pointer rather than the controller, and reports failure when the host has no
        // histogram.
        cmyk = [host](QVector<int>(&out)[CHistogramSet::kChannels]) {
            QVector<QVector<int>> arrays;
            bool isCmyk = true;
            if (!host->histogramValues(arrays, isCmyk))
                return false;
            // Missing arrays are replaced by zeroed ones of full length, so each channel slot is
            // filled even if the host returned fewer.
            for (int c = 0; c < CHistogramSet::kChannels; ++c)
                out[c] = arrays.value(c, QVector<int>(CHistogramSet::kBins, 0));
            return true;
        };
    }
    const CHistogramSet::Result result =
        set.build(m_target->firstSelected(), QStringLiteral("original"), index, true, cmyk, 0);
    // The two outcomes reach QML as different signals: a drawn histogram announces a new preview
    // image, a missing one asks for a refresh. Other results emit nothing.
    if (result == CHistogramSet::Shown)
        emit notifyPreviewImage();
    else if (result == CHistogramSet::NoHistogram)
        emit callQmlRefeshImg();
}

void CImageLevelsController::colorLevelPageOpened()
{
    // Must be reset before the update: while ready is still set, updateColorLevelImage skips its
    // check for a current document.
    m_levelHistograms.ready = false;
    updateColorLevelImage(0);
}

void CImageLevelsController::updateColorLevelPercentage(int channel, int low, int gama, int high)
{
    // Shares of pixels, counted from the histogram's raw counts; a channel past the set has none.
    const QVector<int> p = m_levelHistograms.percentages(channel, low, gama, high);
    // value() gives 0 past the end, so the signal carries four numbers even when the result is
    // shorter or empty.
    emit notifyPercentage(p.value(0), p.value(1), p.value(2), p.value(3));
}

QVariantMap CImageLevelsController::getAutoBrightContrastValue()
{
    CKVRootObject *obj = m_target->selectedObject();
    if (!obj)
        return QVariantMap();
    QByteArray bytes;
    {
        // The inner scope ends the writing stream before the same bytes are opened for reading.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        obj->GetSpecialProperty(SP_IMAGE_AUTO_LEVELS, out);
    }
    QDataStream in(bytes);
    double contrast = 0;
    double bright = 0;
    in >> contrast;
    // Contrast is stored first, then brightness. A failed stream stays failed, so an empty answer
    // gives 0 for both, while one holding a single double keeps its contrast and gives brightness
    // 0. Having no object differs from this: the returned map is empty.
    if (in.status() != QDataStream::Ok)
        contrast = 0;
    in >> bright;
    if (in.status() != QDataStream::Ok)
        bright = 0;
    return {{QStringLiteral("contrast"), contrast}, {QStringLiteral("bright"), bright}};
}

void CImageLevelsController::doAutoBinarization()
{
    CKVRootObject *target = visiblePicture();
    if (!target)
        return;
    // The last two integers are opaque black and opaque white as Qt packs ARGB colours. The casts
    // keep the bit pattern in a signed field, so white is written as -1.
    const QByteArray record = ImageEffectCommand::fullForm(34, QStringLiteral("auto_binarization"), QString())
                                  .addInt32(0)
                                  .addInt32(qint32(0xFF000000u))
                                  .addInt32(qint32(0xFFFFFFFFu))
                                  .bytes();
    if (target->SetSpecialProperty(SP_IMAGE_EFFECT, record, true))
        m_target->repaintPage();
}

void CImageLevelsController::doColorBinary(const QVariantMap &parameters)
{
    CKVRootObject *target = visiblePicture();
    if (!target)
        return;
    // Colours arrive as names and are written as ARGB bits: "red" becomes 0xFFFF0000 and
    // "transparent" becomes 0. A name QColor cannot parse ends up as opaque black. The action
    // travels inside the record; no confirm flag is passed along with it.
    const QByteArray record =
        ImageEffectCommand::fullForm(20, QStringLiteral("color_binary"),
                                     parameters.value(QStringLiteral("doFlag")).toString())
            .addInt32(parameters.value(QStringLiteral("threshold")).toInt())
            .addInt32(parameters.value(QStringLiteral("enable_blur"), 0).toInt())
            .addInt32(qint32(QColor(parameters.value(QStringLiteral("outputcolor0")).toString()).rgba()))
            .addInt32(qint32(QColor(parameters.value(QStringLiteral("outputcolor1")).toString()).rgba()))
            .bytes();
    if (target->SetSpecialProperty(SP_IMAGE_EFFECT, record, true))
        m_target->repaintPage();
}

int CImageLevelsController::getImageDivideValue()
{
    CKVRootObject *obj = m_target->firstSelected();
    if (!obj)
        return 0;
    // The object writes its results into this buffer: 257 integers of 4 bytes make the 1028 passed
    // below, so both numbers must change together. The answer is the last entry, index 256, and
    // counts only if an image came back.
    QVector<qint32> buffer(257, 0);
    const QImage image = obj->getImageByName(QStringLiteral("original_calDivideValue"), buffer.data(), 1028);
    return image.isNull() ? 0 : buffer.at(256);
}

void CImageLevelsController::upBinarizationOutColor()
{
    // Only the presence of the saved entries matters here; their values are not read. With nothing
    // saved, both colours go out enabled with alpha 255.
    const QVariantMap saved = m_records->userRecord(QStringLiteral("binarycolorparam")).toMap();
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
    // Both entries go in one call, so QML is told once rather than seeing one colour updated
    // before the other.
    m_records->updateColorInfo({{QStringLiteral("binarycolor0"), first}, {QStringLiteral("binarycolor1"), second}});
}

// ---- adjustment layers and photo-adjust dialogs ---------------------------------

bool CImageLevelsController::pushOtherParamCommand(CKVRootObject *obj, const QVariantMap &after,
                                                   const QVariantMap &before, int kind)
{
    if (!obj)
        return false;
    // The undo step is pushed before the layer row is refreshed. The return value says only that
    // there was an object to push for.
    m_records->pushOtherParamStep(obj, after, before, kind);
    updateLayerThumbnail(obj);
    return true;
}

void CImageLevelsController::updateLayerThumbnail(CKVRootObject *obj)
{
    if (obj)
        m_records->refreshLayerRow(obj);
}

// With channel support the panel's controller decides alone, and while the panel is off the list
// is empty, with no fallback to the fixed names. Otherwise the composite comes first, then its
// components: five names for CMYK, four for RGB. withGray matters only for RGB, where it adds a
// fifth.
QStringList CImageLevelsController::getChannelNames(bool withGray)
{
    if (m_target->isSupportFunction(QStringLiteral("channel"))) {
        CKvChannelUIControl *channels = m_target->channelControl();
        return channels ? channels->getChannelNames() : QStringList();
    }
    if (m_target->docColorSpace() == 1) {
        return {levelsText("IDS_EPS_MODEL_CMYK", "CMYK"), levelsText("IDS_MODEL_FILTER_CYAN", "Cyan"),
                levelsText("IDS_COLOR_MAGENTA", "Magenta"), levelsText("IDS_COLOR_YELLOW", "Yellow"),
                levelsText("IDS_MODEL_COLOR_BLACK", "Black")};
    }
    QStringList names{QStringLiteral("RGB"), levelsText("IDS_MODEL_COLOR_RED", "R"),
                      levelsText("IDS_MODEL_COLOR_GREEN", "G"), levelsText("IDS_MODEL_COLOR_BLUE", "B")};
    if (withGray)
        names.append(levelsText("IDS_MODEL_FILTER_GRAYSCALE", "GRAY"));
    return names;
}

// Names must match exactly, including case and the space in "color balance"; an unknown one opens
// nothing. Only the curve page receives page data.
void CImageLevelsController::openObjectPhotoFunc(const QString &funcName)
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
    m_dialogs->showPage(page, data);
}
