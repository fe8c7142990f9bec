/*
 * Turns parameter maps into pen settings on the framework and into commands for the brush engine,
 * and keeps what is needed to apply them again. For pens, setPenParameter looks the type up in a
 * table, switches the operation, stores colour and width, then applyPenStyle hands both to the
 * style's own pen kind. The pen record belongs to the host and is written in place; the members
 * hold the values last accepted. Brush values go to the engine together with the painter's eraser
 * mode. Retouch brushes are set up in one pass that loads a preset first and sends radius, opacity
 * and blending after it.
 */
#include "canvas/PenController.h"

#include "canvas/KVGraphicsView.h"
#include "canvas/LocalCacheManage.h"
#include "canvas/PainterController.h"
#include "canvas/PenHost.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"

#include <framework/IFramework.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <kvpainter/IKvControllerApi.h>

#include <QDataStream>

namespace {

constexpr int kPsOpPen = 100;
constexpr int kPsOpBrushObjects = 104;
constexpr int kPsOpSmartPen = 106;
constexpr int kPsOpPainter = 304;
// Equal to kPsOpPen in value but used differently: this is the kind passed to setPenColor and
// setPenWidth, not an operation code.
constexpr int kPsPenKind = 100;
// Type and mode together address the default property through which both setFreepaintBrushMode and
// applyPenStyle choose the freehand brush.
constexpr int kPsFreehandType = 2230;
constexpr int kPsFreehandMode = 101;
// Widths outside this range are not pens: the pen service paints 1 to 1000.
constexpr int kPsMaxPenWidth = 1000;

const QString kPsType = QStringLiteral("type");
const QString kPsPenWidth = QStringLiteral("pen_width");
const QString kPsPenColor = QStringLiteral("pen_color");
const QString kPsPenAlpha = QStringLiteral("pen_alpha");
const QString kPsPainterStatus = QStringLiteral("painter_status");
const QString kPsBrushTools = QStringLiteral("painter_brush_tools");

// One row per "type" the panels may send. The operation goes to setPenOperation, the selector to
// setFreepaintBrushMode, and the style is an index into kPsPenStyles.
struct PsPenType
{
    const char *type;
    int operation;
    int freehandSelector; // -1 unchanged
    int style;
};

// A row's selector and its style must lead to the same freehand mode, because applyPenStyle writes
// that property a second time. For "china_brush_draw", selector 4 gives mode 2, and style 1 is the
// row {104, 2, 109}, again mode 2.
const PsPenType kPsPenTypes[] = {
    {"pen", kPsOpPen, -1, 0},
    {"smart_pen", kPsOpSmartPen, -1, 5},
    {"china_brush_hair", kPsOpBrushObjects, 2, 7},
    {"china_brush_draw", kPsOpBrushObjects, 4, 1},
    {"china_brush_color", kPsOpBrushObjects, 6, 6},
};

// The kind receives colour and width; the operation is set only when the caller of applyPenStyle
// asks for it.
struct PsPenStyle
{
    int kind;
    int freehandMode; // 0 unchanged
    int operation;
};

// The position in this table is the style number held in m_penStyle and in PsPenType::style, so
// rows must not be reordered. Styles 1, 6 and 7 share kind 104 and differ in freehand mode and
// operation.
const PsPenStyle kPsPenStyles[] = {
    {100, 0, 100}, {104, 2, 109}, {102, 0, 102}, {107, 0, 107},
    {103, 0, 103}, {106, 0, 106}, {104, 3, 110}, {104, 1, 111},
};

// A colour value as the panels send it: a QColor or a text QColor accepts.
QColor parsePenColor(const QVariant &value)
{
    if (value.userType() == QMetaType::QColor)
        return value.value<QColor>();
    const QString text = value.toString().trimmed();
    // An invalid QColor is the sign of refusal, so callers test isValid(). Text of the form
    // "#AARRGGBB" brings its own alpha.
    return QColor::isValidColor(text) ? QColor(text) : QColor();
}

} // namespace

// Host and painter are neither owned nor checked for null; both must outlive the controller.
CPenController::CPenController(IPenHost *host, CPainterController *painter, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_painter(painter)
{
}

CPenController::~CPenController() = default;

// ---- the pen parameter map ----

QVariantMap CPenController::getPenParameter()
{
    // A reference to the host's record, so the defaults below land in the window's map, while the
    // caller gets a copy.
    QVariantMap &pen = m_host->penAttributeRecord();
    // Only a wholly empty record is filled; a single key stored earlier is enough to leave it as
    // it is.
    if (pen.isEmpty()) {
        pen.insert(kPsType, QStringLiteral("pen"));
        pen.insert(kPsPenWidth, 16);
        pen.insert(kPsPenColor, m_host->getToolColor(QStringLiteral("pencolor")));
        pen.insert(QStringLiteral("pen_style"), 1);
        pen.insert(QStringLiteral("fill_color"), m_host->getToolColor(QStringLiteral("fillcolor")));
        const QVariantMap record = m_host->userOperRecord();
        if (record.contains(QStringLiteral("graffitiparam"))) {
            const QVariantMap graffiti = record.value(QStringLiteral("graffitiparam")).toMap();
            if (graffiti.contains(kPsPenColor)) {
                QColor colour = parsePenColor(graffiti.value(kPsPenColor));
                if (colour.isValid()) {
                    // The remembered colour always comes back opaque: "#80FF0000" becomes solid
                    // red.
                    colour.setAlpha(255);
                    pen.insert(kPsPenColor, colour);
                }
            }
            if (graffiti.contains(kPsPenWidth))
                pen.insert(kPsPenWidth, graffiti.value(kPsPenWidth));
        }
    }
    return pen;
}

// A map without "type" changes colour and width only and applies the current style again, without
// touching the operation code. With a known type the table row decides operation, freehand mode
// and style.
void CPenController::setPenParameter(const QVariantMap &params)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const bool hasType = params.contains(kPsType);
    int style = m_penStyle;
    if (hasType) {
        const QString type = params.value(kPsType).toString();
        m_host->penAttributeRecord().insert(kPsType, type);
        int code = kPsOpPen;
        for (const PsPenType &entry : kPsPenTypes) {
            if (type != QLatin1String(entry.type))
                continue;
            code = entry.operation;
            // For the china brushes this is a first step: "china_brush_draw" sets operation 104
            // and tells the tool bar so, then applyPenStyle moves the framework on to 109.
            setPenOperation(code);
            if (entry.freehandSelector >= 0)
                setFreepaintBrushMode(entry.freehandSelector);
            style = entry.style;
            break;
        }
        setting->setCurrentPenParam(0, code);
    }
    // Must run before applyPenStyle, which reads m_penColor and m_penWidth. This call writes to
    // pen kind 100 only; for "smart_pen" the style step then repeats both values for kind 106.
    setPenColorParams(params, true);
    m_penStyle = style;
    applyPenStyle(style, hasType);
    IFramework *framework = m_host->framework();
    const int operation = framework ? framework->getOperationCode() : 0;
    // The operation is read after the style was applied, so a pen just chosen counts. This also
    // renews the cursor when the map held no width; with another tool active the cursor is left
    // alone here.
    if (operation >= 100 && operation <= 111)
        m_painter->createPenCursor(m_host->penAttributeRecord().value(kPsPenWidth).toInt(), false);
}

void CPenController::setPenColorParams(const QVariantMap &params, bool updateCursor)
{
    IFramework *framework = m_host->framework();
    // "pen_alpha" is looked at only beside a valid "pen_color"; alone it has no effect. Without it
    // the colour keeps its own alpha.
    if (params.contains(kPsPenColor)) {
        QColor colour = parsePenColor(params.value(kPsPenColor));
        bool accepted = colour.isValid();
        if (accepted && params.contains(kPsPenAlpha)) {
            bool ok = false;
            const int alpha = params.value(kPsPenAlpha).toInt(&ok);
            // A bad alpha refuses the whole colour: "#FF0000" with alpha 300 leaves the former
            // colour in the record, the framework and m_penColor.
            accepted = ok && alpha >= 0 && alpha <= 255;
            colour.setAlpha(alpha);
        }
        if (accepted) {
            // HexArgb keeps the alpha in the text, so half-transparent red is stored as
            // "#80ff0000" and parsePenColor can read it back.
            m_host->penAttributeRecord().insert(kPsPenColor, colour.name(QColor::HexArgb));
            if (framework)
                framework->setPenColor(colour, kPsPenKind);
            m_penColor = colour;
        } else {
            writeLog(QStringLiteral("setPenColorParams: colour %1 (alpha %2) refused")
                         .arg(params.value(kPsPenColor).toString(), params.value(kPsPenAlpha).toString()));
        }
    }
    if (params.contains(kPsPenWidth)) {
        bool ok = false;
        const double value = params.value(kPsPenWidth).toDouble(&ok);
        // The range is tested before the fraction is cut: 16.9 becomes 16, while 0.5 and 1000.4
        // are refused.
        if (ok && value >= 1 && value <= kPsMaxPenWidth) {
            const int width = int(value);
            m_host->penAttributeRecord().insert(kPsPenWidth, width);
            if (framework)
                framework->setPenWidth(width, kPsPenKind);
            m_penWidth = width;
            if (updateCursor)
                m_painter->createPenCursor(width, false);
        } else {
            writeLog(QStringLiteral("setPenColorParams: width %1 refused").arg(params.value(kPsPenWidth).toString()));
        }
    }
}

// Hands the stored colour and width to the kind the style paints with. A style outside the table
// changes no pen values and, if an operation is wanted, falls back to the plain pen's 100.
void CPenController::applyPenStyle(int style, bool setOperation)
{
    IFramework *framework = m_host->framework();
    const bool known = style >= 0 && style < int(sizeof(kPsPenStyles) / sizeof(kPsPenStyles[0]));
    const int operation = known ? kPsPenStyles[style].operation : kPsOpPen;
    if (known && framework) {
        const PsPenStyle &entry = kPsPenStyles[style];
        // An invalid colour or a width of 0 means that none was accepted yet; the kind then keeps
        // its own.
        if (m_penColor.isValid())
            framework->setPenColor(m_penColor, entry.kind);
        if (m_penWidth > 0)
            framework->setPenWidth(m_penWidth, entry.kind);
    }
    if (known && kPsPenStyles[style].freehandMode != 0 && framework) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint32(kPsPenStyles[style].freehandMode);
        // A second stream is opened on the same bytes so that the receiver reads the number from
        // the start.
        QDataStream in(bytes);
        framework->setDefaultSpecialProperty(kPsFreehandType, kPsFreehandMode, in, false);
    }
    if (setOperation && framework)
        framework->setOperationCode(operation, true, 0);
}

// Selectors 4 and 5 give mode 2, 6 and 7 give mode 3, and everything else gives mode 1, so the 2
// of "china_brush_hair" ends as 1.
void CPenController::setFreepaintBrushMode(int selector)
{
    IFramework *framework = m_host->framework();
    if (!framework)
        return;
    const qint32 mode = (selector == 4 || selector == 5) ? 2 : (selector == 6 || selector == 7) ? 3 : 1;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << mode;
    QDataStream in(bytes);
    framework->setDefaultSpecialProperty(kPsFreehandType, kPsFreehandMode, in, false);
}

void CPenController::setPenOperation(int code)
{
    if (IFramework *framework = m_host->framework())
        framework->setOperationCode(code, true, 0);
    // The tool bar knows the three china brush operations as one tool, so 109, 110 and 111 are
    // reported as 104. It is told even when there is no framework.
    m_host->doAfterToolChanged((code == 109 || code == 110 || code == 111) ? kPsOpBrushObjects : code);
}

int CPenController::penStyleIndex() const
{
    return m_penStyle;
}

QColor CPenController::currentPenColor() const
{
    return m_penColor;
}

int CPenController::currentPenWidth() const
{
    return m_penWidth;
}

// ---- the brush engine's parameters ----

QVariantMap CPenController::getParamForPainter()
{
    IKvControllerApi *engine = m_host->brushEngine();
    const QVariantMap params = engine ? engine->getBrushParams() : QVariantMap();
    // Without an engine, or without a "radius" in its answer, the remembered radius becomes an
    // invalid QVariant.
    m_painterRadius = params.value(QStringLiteral("radius"));
    return params;
}

void CPenController::setParamForPainter(const QString &key, const QVariant &value)
{
    IKvControllerApi *engine = m_host->brushEngine();
    if (!engine || !m_host->isPainterResourceLoaded())
        return;
    if (key == QLatin1String("radius")) {
        IFramework *framework = m_host->framework();
        // Only the exact text "false" files the radius under the pixel tools; an unset parameter
        // or a lacking framework counts as painting. The engine gets the radius in both cases.
        if (!framework || framework->getGlobalParam(kPsBrushTools) != QLatin1String("false"))
            m_painterRadius = value;
        else
            m_toolSize = value;
    }
    // The painter's eraser mode goes along with every value. If the key itself is "eraserMode",
    // the second entry replaces the first, so the painter's mode wins.
    engine->brushCommand({{key, value}, {QStringLiteral("eraserMode"), m_painter->eraseMode()}}, 1, QString());
    m_painter->refreshBrushCursor();
}

// The map is sent as given, even before the resources are loaded, and a "radius" in it does not
// reach m_painterRadius. The second call then puts the painter's eraser mode back over whatever
// the map said and renews the cursor.
void CPenController::setParamForPainter(const QVariantMap &params, const QString &action)
{
    IKvControllerApi *engine = m_host->brushEngine();
    if (!engine)
        return;
    engine->brushCommand(params, 1, action);
    setParamForPainter(QStringLiteral("eraserMode"), m_painter->eraseMode());
}

void CPenController::resetBrush()
{
    IKvControllerApi *engine = m_host->brushEngine();
    if (!engine)
        return;
    engine->resetBrush();
    // Emitted after the reset, so a listener that calls getParamForPainter reads the new values.
    emit painterParanmterChanged();
    m_painter->refreshBrushCursor();
}

void CPenController::resetPainterBlend()
{
    // Goes straight to the engine and leaves the painter's eraseMode() as it is; the next
    // setParamForPainter sends that mode again.
    if (IKvControllerApi *engine = m_host->brushEngine())
        engine->brushCommand({{QStringLiteral("eraserMode"), false},
                              {QStringLiteral("compositeOp"), QStringLiteral("normal")},
                              {QStringLiteral("preserve_alpha"), false}},
                             0, QString());
}

QVariant CPenController::painterRadiusValue() const
{
    return m_painterRadius;
}

QVariant CPenController::toolSizeValue() const
{
    return m_toolSize;
}

QVariantMap CPenController::retouchFilterSettings(const QString &brush) const
{
    // Any name but "sharp_filter" answers the blur settings. Both maps are empty until
    // applyRetouchBrushParams has run for their brush.
    return brush == QLatin1String("sharp_filter") ? m_sharpSettings : m_blurSettings;
}

// ---- the retouch pens ----

bool CPenController::applyRetouchBrushParams(const QVariantMap &params, const QString &brush)
{
    IKvControllerApi *engine = m_host->brushEngine();
    IFramework *framework = m_host->framework();
    // Tested before anything is changed, so a refused call leaves operation, status and stored
    // settings untouched.
    if (!engine || !m_host->isPainterResourceLoaded()) {
        m_painter->showPainterResourceTip();
        return false;
    }
    const QString brushType = params.value(QStringLiteral("brush_type")).toString();
    if (framework && framework->getOperationCode() != kPsOpPainter)
        framework->setOperationCode(kPsOpPainter, false, 0);
    // Coming from another status, the engine may hold a different brush, so the preset is
    // forgotten and loaded anew below. A blur call leaves the status at "blur", so unless it is
    // changed meanwhile the next call passes through here too.
    if (framework && framework->getGlobalParam(kPsPainterStatus) != QLatin1String("adjust")) {
        m_retouchPresetPath.clear();
        m_retouchPresetLoaded = false;
        framework->setGlobalParam(kPsPainterStatus, QStringLiteral("adjust"));
    }
    QVariantMap engineParams{{QStringLiteral("eraserMode"), false}, {QStringLiteral("disable_pressure"), true}};
    // Defaults for filter and opacity are filled in only on a brush's first call; later calls
    // without a value keep the earlier one.
    const bool first = !m_retouchConfigured.contains(brush);
    m_retouchConfigured.insert(brush, true);

    const bool blur = brush == QLatin1String("blur_filter");
    const bool sharpen = brush == QLatin1String("sharp_filter");
    QString preset;
    QString filterId;
    QVariantMap filterConfig;
    if (blur || sharpen) {
        preset = QStringLiteral("defaultpresets/filter.kpp");
        if (blur) {
            if (framework)
                framework->setGlobalParam(kPsPainterStatus, QStringLiteral("blur"));
            filterId = QStringLiteral("gaussian blur");
            // A reference to the member, so values outlast the call: after "blurRadius" 4, a call
            // without it blurs with 4 again, not with the default 10.
            QVariantMap &settings = m_blurSettings;
            if (params.contains(QStringLiteral("blurRadius"))) {
                const int radius = params.value(QStringLiteral("blurRadius")).toInt();
                settings.insert(QStringLiteral("horizRadius"), radius);
                settings.insert(QStringLiteral("vertRadius"), radius);
            } else if (first) {
                settings.insert(QStringLiteral("horizRadius"), 10);
                settings.insert(QStringLiteral("vertRadius"), 10);
            }
            settings.insert(QStringLiteral("lockAspect"), true);
            filterConfig = settings;
        } else {
            filterId = QStringLiteral("unsharp");
            QVariantMap &settings = m_sharpSettings;
            settings.insert(QStringLiteral("halfSize"), 11.0);
            // The panel's whole number counts tenths: 35 becomes 3.5, the same as the first-time
            // default.
            if (params.contains(QStringLiteral("sharpAmount")))
                settings.insert(QStringLiteral("amount"), params.value(QStringLiteral("sharpAmount")).toInt() / 10.0);
            else if (first)
                settings.insert(QStringLiteral("amount"), 3.5);
            settings.insert(QStringLiteral("threshold"), 0);
            settings.insert(QStringLiteral("lightnessOnly"), false);
            filterConfig = settings;
        }
    } else if (brush == QLatin1String("finger")) {
        preset = QStringLiteral("presets/1.20.1.finger_pressure_blender_blur.kpp");
    } else if (brush == QLatin1String("clone")) {
        preset = QStringLiteral("presets/1.21.clone_tool.kpp");
    } else if (brushType == QLatin1String("hard")) {
        preset = QStringLiteral("presets/1.2.2.Basic_1.kpp");
    } else if (brushType == QLatin1String("soft") || !m_retouchPresetLoaded) {
        // Also the choice when no "brush_type" is given and no preset is loaded. With one loaded,
        // the preset stays empty and the engine keeps what it has.
        preset = QStringLiteral("presets/1.13.2.Adjust_Dodge.kpp");
    }
    const QString path = preset.isEmpty() ? QString()
                                          : CKVAppSetting::GetInstance()->getSharePath() + QLatin1Char('/') + preset;
    const QVariantMap filterKeys{{QStringLiteral("paintopid"), QStringLiteral("filter")},
                                 {QStringLiteral("Filter/id"), filterId},
                                 {QStringLiteral("filterconfig"), filterConfig}};
    // Blur and sharpen share one preset file, so going from sharpen to blur may load nothing; the
    // filter then changes through the filterKeys sent with engineParams further down.
    if (path != m_retouchPresetPath || (!path.isEmpty() && !m_retouchPresetLoaded)) {
        m_retouchPresetPath = path;
        QVariantMap load{{QStringLiteral("kpp_file"), path}};
        if (blur || sharpen)
            load.insert(filterKeys);
        if (!path.isEmpty()) {
            engine->brushCommand(load, 0, QStringLiteral("load_kpp"));
            m_retouchPresetLoaded = true;
        }
    }
    if (brush == QLatin1String("clone") && params.contains(QStringLiteral("clone_interrupt")))
        engine->brushCommand(params, 0, QStringLiteral("clone_interrupt"));

    // Sent on each call, 600 when no width is given, unlike the opacity, which is left alone after
    // the first call unless the map holds it.
    engineParams.insert(QStringLiteral("radius"), params.value(kPsPenWidth, 600));
    if (params.contains(QStringLiteral("opacity")))
        engineParams.insert(QStringLiteral("opacity"), params.value(QStringLiteral("opacity")));
    else if (first)
        engineParams.insert(QStringLiteral("opacity"), 1.0);

    const QString normal = QStringLiteral("normal");
    if (blur || sharpen) {
        engineParams.insert(filterKeys);
        engineParams.insert(QStringLiteral("compositeOp"), normal);
        engineParams.insert(QStringLiteral("preserve_alpha"), false);
    } else if (brush == QLatin1String("clone")) {
        m_painter->setEraseMode(false);
        engineParams.insert(QStringLiteral("compositeOp"), normal);
        engineParams.insert(QStringLiteral("preserve_alpha"), false);
    } else if (brush == QLatin1String("dark")) {
        // With the usual burn formula 1 - (1 - d) / s, this grey (s about 0.75) takes a middle
        // tone of 0.5 down to about 0.33.
        engineParams.insert(QStringLiteral("color"), QColor(0xBF, 0xBF, 0xBF, 0xFF));
        engineParams.insert(QStringLiteral("compositeOp"), QStringLiteral("burn"));
        engineParams.insert(QStringLiteral("preserve_alpha"), true);
    } else if (brush == QLatin1String("bright")) {
        // With the usual dodge formula d / (1 - s), this grey (s about 0.23) lifts 0.5 to about
        // 0.65.
        engineParams.insert(QStringLiteral("color"), QColor(0x3A, 0x3A, 0x3A, 0xFF));
        engineParams.insert(QStringLiteral("compositeOp"), QStringLiteral("dodge"));
        engineParams.insert(QStringLiteral("preserve_alpha"), true);
    } else if (brush == QLatin1String("finger")) {
        engineParams.insert(QStringLiteral("preserve_alpha"), false);
    }
    if (CKVGraphicsView *view = m_host->currentView())
        view->syncPainterCanvas();
    engine->brushCommand(engineParams, 0, QString());
    // Has to follow the command, since the panels take over the radius the engine now holds.
    m_host->updatePainterRadius();
    return true;
}

QVariantMap CPenController::updateCacheParam(const QString &cacheKey, const QString &cacheSubKey,
                                            const QVariant &cacheValue)
{
    CLocalCacheManage *cache = CLocalCacheManage::GetInstance();
    cache->updateCache(cacheKey, cacheSubKey, cacheValue);
    // Read back from the cache rather than built from the arguments, so host and caller get what
    // the cache really holds.
    const QVariantMap entry = cache->getLoaclCache(cacheKey);
    m_host->setParamForImageSelect(entry);
    if (entry.contains(kPsPenWidth))
        m_toolSize = entry.value(kPsPenWidth);
    // Tested last, so the eraser size wins when an entry has both sizes.
    if (entry.contains(QStringLiteral("erase_pen_size")))
        m_toolSize = entry.value(QStringLiteral("erase_pen_size"));
    return entry;
}

// ---- the phantom attributes and the image size cache ----

QVariantMap CPenController::getPhantomParam()
{
    CKVRootObject *selected = m_host->getSelectedObject();
    if (selected && selected->GetType() == OT_STAMP_SCRIBBLE) {
        QVariantMap attributes;
        selected->getAllAttributes(attributes);
        // Merged key by key: attributes the selected object lacks keep their recorded values.
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
            m_host->phantomAttributeRecord().insert(it.key(), it.value());
        // Sent from within a getter, so a directly connected slot must not call getPhantomParam
        // again while the object is selected, or the two would call each other without end.
        emit updatePhantomAttribute();
    }
    return m_host->phantomAttributeRecord();
}

QSize CPenController::getSizeCache(const QString &filePath)
{
    return m_host->cachedImageSize(filePath);
}

QColor CPenController::pickedColor() const
{
    return m_pickedColor;
}

void CPenController::setPickedColor(const QColor &color)
{
    m_pickedColor = color;
}
