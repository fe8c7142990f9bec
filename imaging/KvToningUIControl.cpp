/*
 * Applies one-click and preset effects to the selected picture and prepares the histograms for the
 * threshold previews. Decolour and invert pick their picture through the strict toningTarget(),
 * while effect-layer commands and histograms take firstSelected() as it comes. Effect parameters
 * become a record that apply() sends through the effect worker when one is set, else straight to
 * the object. The histogram path hands on the provider pointer stored by registerImageProvider(),
 * which stays null until that has run, and reports back to QML by signal.
 */
#include "imaging/KvToningUIControl.h"

#include "imaging/ImageEffectWorker.h"
#include "imaging/ToningHost.h"
#include "imaging/WatermarkImageProvider.h"
#include "imaging/effects/ImageEffectCommand.h"

#include <framework/EffectLayerParams.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QWidget>

#include <memory>

namespace {

struct Preset
{
    const char *mode;
    int kind;
    const char *effectName;
};

// Looked up by exact name, so the order of the rows carries no meaning. "f-5-13" has no row
// because filterParams() builds it from a file path instead of a number.
const Preset kPresets[] = {
    {"f-5-1", 2000, "IDS_COMBOX_SUN"},
    {"f-5-2", 2001, "IDS_FILTER_MORNING_SUNLIGHT"},
    {"f-5-3", 2002, "IDS_FILTER_SUNNY"},
    {"f-5-4", 2003, "IDS_FILTER_SWEET"},
    {"f-5-5", 2004, "IDS_FILTER_CLEAR"},
    {"f-5-6", 2005, "IDS_FILTER_MOUNTAIN_TRIP"},
    {"f-5-7", 2006, "IDS_FILTER_WARM_AUTUMN"},
    {"f-5-8", 2007, "IDS_FILTER_AFTERNOON"},
    {"f-5-9", 2008, "IDS_FILTER_OLD_PHOTO"},
    {"f-5-10", 2009, "IDS_FILTER_MV"},
    {"f-5-11", 2010, "IDS_FILTER_NOON"},
    {"f-5-12", 2011, "IDS_Painter_shape"},
};

} // namespace

CKvToningUIControl::CKvToningUIControl(IToningHost *window, QQmlContext *context) : m_window(window)
{
    initQmlContext(context);
}

void CKvToningUIControl::initQmlContext(QQmlContext *context)
{
    if (context)
        context->setContextProperty(QStringLiteral("toningUIControl"), this);
}

void CKvToningUIControl::registerImageProvider(QQmlEngine *engine, bool isAdjustLayer)
{
    if (!engine)
        return;
    auto *provider = new WatermarkImageProvider;
    // The engine takes ownership of the provider, so the member set below is a borrowed pointer:
    // it must not be deleted here or used after the engine is gone.
    engine->addImageProvider(isAdjustLayer ? QStringLiteral("ThresholdImage") : QStringLiteral("ThresholdDialogImage"),
                             provider);
    (isAdjustLayer ? m_panelProvider : m_dialogProvider) = provider;
}

bool CKvToningUIControl::checkImageObject(CKVRootObject *object)
{
    return object && object->GetType() == OT_IMAGE;
}

IKvPage *CKvToningUIControl::currentPage() const
{
    IFramework *fw = GetFramework();
    IDocument *doc = fw ? fw->getCurrentDocument() : nullptr;
    return doc ? doc->getCurrentPage() : nullptr;
}

CKVRootObject *CKvToningUIControl::firstSelected() const
{
    IKvPage *page = currentPage();
    const QList<CKVRootObject *> selected = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

CKVRootObject *CKvToningUIControl::toningTarget() const
{
    IKvPage *page = currentPage();
    const QList<CKVRootObject *> selected = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
    if (selected.size() != 1)
        return nullptr;
    CKVRootObject *obj = selected.constFirst();
    if (!obj || obj->isLocked() || !obj->isShowContent() || !checkImageObject(obj))
        return nullptr;
    QObject *window = m_window ? m_window->windowWidget() : nullptr;
    // Looked up by name through the meta-object, so a window without this method is not asked and
    // the picture passes. Where it exists, a true answer refuses the picture.
    if (window && window->metaObject()->indexOfMethod("showEmptySelection()") >= 0) {
        bool refused = false;
        QMetaObject::invokeMethod(window, "showEmptySelection", Q_RETURN_ARG(bool, refused));
        if (refused)
            return nullptr;
    }
    return obj;
}

// Callers check `target` for null first, since the direct path dereferences it. `confirm` reaches
// only the worker; the direct path has just the action inside the record.
bool CKvToningUIControl::apply(CKVRootObject *target, QByteArray record, bool confirm)
{
    if (m_worker)
        return m_worker->applySpecialProperty(target, SP_IMAGE_EFFECT, record, true, confirm);
    return target->SetSpecialProperty(SP_IMAGE_EFFECT, record, true);
}

QByteArray CKvToningUIControl::functionJsonRecord(const QString &action, const QString &jsonParams,
                                                  const QString &effectName)
{
    return ImageEffectCommand::fullForm(20, QStringLiteral("function_json"), action)
        .addString(jsonParams)
        .addString(effectName)
        .bytes();
}

void CKvToningUIControl::doEffectForQml(const QString &jsonParams, const QString &action, const QString &effectName)
{
    if (!GetFramework() || !currentPage())
        return;
    CKVRootObject *target = firstSelected();
    if (!target)
        return;
    apply(target, functionJsonRecord(action, jsonParams, effectName), action == QLatin1String("confirm"));
}

void CKvToningUIControl::decoloration()
{
    if (CKVRootObject *target = toningTarget())
        target->setActionProperty(AP_IMAGE_DECOLOR);
}

// toningTarget() is the gate for both paths, but the worker is not handed the picture: only the
// direct path uses the pointer itself.
void CKvToningUIControl::invertImage()
{
    CKVRootObject *target = toningTarget();
    if (!target)
        return;
    const int code = ImageEffectCommand::codeOfName(QStringLiteral("Image_Effect_negative"));
    const QByteArray record = ImageEffectCommand::fullForm(code, QStringLiteral("OPPOSITE"), QString()).addInt32(0).bytes();
    if (m_worker)
        m_worker->doImageEffect(record, QString(), true);
    else
        target->SetSpecialProperty(SP_IMAGE_EFFECT, record, true);
}

// Builds the snow filter from its file path and looks the others up in kPresets: "f-5-3", for
// example, yields the parameters of kind 2002 and "IDS_FILTER_SUNNY". On false both output texts
// are left untouched.
bool CKvToningUIControl::filterParams(const QString &modeName, QString &json, QString &effectName)
{
    if (modeName == QLatin1String("f-5-13")) {
        IFramework *fw = GetFramework();
        const QString skin = fw ? fw->getSkinPath() : QString();
        json = CELSnowFilterParams(skin + QStringLiteral("../../share/defaultFilter/snow.bie")).toJson();
        effectName = QStringLiteral("IDS_FILTER_SNOW");
        return true;
    }
    for (const Preset &p : kPresets) {
        if (modeName == QLatin1String(p.mode)) {
            json = CELPresetParams(p.kind).toJson();
            effectName = QString::fromLatin1(p.effectName);
            return true;
        }
    }
    return false;
}

void CKvToningUIControl::doFilter(const QString &modeName)
{
    QString json;
    QString effectName;
    if (!filterParams(modeName, json, effectName)) {
        // Any other name sends the plain parameter set, which no picture takes.
        json = CEffectLayerParams(0).toJson();
        effectName.clear();
    }
    if (!GetFramework() || !currentPage())
        return;
    CKVRootObject *target = firstSelected();
    if (!target)
        return;
    // Override cursors stack in Qt, so each set needs its restore. The checks that may return come
    // before this point, which keeps the pair balanced.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    apply(target, functionJsonRecord(QStringLiteral("confirm"), json, effectName), true);
    QApplication::restoreOverrideCursor();
}

void CKvToningUIControl::initThresholdImage(bool isAdjustLayer)
{
    CKVRootObject *obj = firstSelected();
    if (!obj)
        return;
    // Panel and dialog share m_histograms, so each request points it at its own provider and marks
    // the old result as not ready before building.
    m_histograms.provider = isAdjustLayer ? m_panelProvider : m_dialogProvider;
    m_histograms.ready = false;
    const QString source = obj->GetType() == OT_EFFECTLAYER ? QStringLiteral("original_image")
                                                            : QStringLiteral("original");
    // Stays empty unless the document is CMYK. It is filled only when m_window exists, which lets
    // the lambda use m_window unchecked.
    std::function<bool(QVector<int>(&)[CHistogramSet::kChannels])> cmyk;
    if (m_window && m_window->getDocColorSpace() == COLOR_MODE_CMYK) {
        cmyk = [this](QVector<int>(&out)[CHistogramSet::kChannels]) {
            QVector<QVector<int>> arrays;
            bool isCmyk = true;
            // Fewer arrays than channels counts as failure, tested before the loop indexes them;
            // arrays beyond kChannels are ignored.
            if (!m_window->getHistoGramValue(arrays, isCmyk) || arrays.size() < CHistogramSet::kChannels)
                return false;
            for (int c = 0; c < CHistogramSet::kChannels; ++c)
                out[c] = arrays.at(c);
            return true;
        };
    }
    // Two results are announced; any other emits nothing, so QML must not wait for a signal after
    // each call.
    const CHistogramSet::Result result = m_histograms.build(obj, source, 4, false, cmyk, 4);
    if (result == CHistogramSet::Shown)
        emit notifyPreviewImage();
    else if (result == CHistogramSet::NoHistogram)
        emit callQmlRefeshImg();
}
