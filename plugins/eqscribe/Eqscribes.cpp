/*
 * Implements the math formula object: a scene item that holds MathML, has a CUserFormulatorWidget
 * lay it out and paint it, and ties the drawing to its own size by one scale factor. Text, size
 * and scale meet in updateFormula, used by resizing, settings and the undo command; load and
 * loadJson instead read the base part first and end in finishLoad. Resizing measures against a
 * reference size and scale taken together by updateOrigSize, so a drag does not pile up rounding
 * from move to move. The text lives both in m_formula and in the widget, and the save paths
 * refresh the first from the second.
 */
#include "plugins/eqscribe/Eqscribes.h"

#include "plugins/eqscribe/UserFormulatorWidget.h"

#include <framework/BoundedStream.h>
#include <framework/IFramework.h>
#include <framework/ObjectTypes.h>

#include <QBuffer>
#include <QDataStream>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <algorithm>
#include <cmath>

const char CEqscribes::kDefaultFormula[] =
    "<math display = 'block'><mrow><msup><mi>a</mi><mn>2</mn></msup><mo>=</mo><msup><mi>b</mi><mn>2</mn></msup>"
    "<mo>+</mo><msup><mi>c</mi><mn>2</mn></msup></mrow></math>";

namespace {

// CKVEduController uses the same id to recognise the row and to send a changed text, so the two
// must stay equal.
const QString kSettingId = QStringLiteral("idEqscribeString");
const QString kScaleFactor = QStringLiteral("scalefactor");
const QString kFormulaKey = QStringLiteral("Formula");
// The special property that answers the MathML.
constexpr int kFormulaProperty = 5001;

// A size in whole pixels, as the widget and the panel take it; bounded, since a
// stored size may be anything.
QSize wholeSize(const QSizeF &size)
{
    // 120.9 becomes 120, -5 becomes 0 and 2e9 becomes 1000000. NaN and infinity give 0 and are
    // tested first, as clamp would let NaN through and its conversion to int is undefined.
    auto whole = [](double v) { return std::isfinite(v) ? int(std::clamp(v, 0.0, 1.0e6)) : 0; };
    return QSize(whole(size.width()), whole(size.height()));
}

bool finiteSize(const QSizeF &size)
{
    // Zero and negative sides are refused too, because updateFormula divides by these values.
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 && size.height() > 0;
}

// Reads past one QFont in Qt's stream form without Qt's own reader, which
// allocates whatever its string and list counts claim. Only the forms of
// Qt 5.4 and later (the documents' Qt_5_15) are read.
bool skipFont(QDataStream &in)
{
    if (in.version() < QDataStream::Qt_5_4)
        return false;
    QString text;
    if (!BoundedStream::readString(in, text) || !BoundedStream::readString(in, text))
        return false; // family, style name
    // The values are dropped, but their order and widths must match what QFont writes, or
    // everything read after the font is shifted.
    double pointSize = 0;
    qint32 pixelSize = 0;
    quint8 styleHint = 0, zero = 0, weight = 0, bits = 0, extendedBits = 0, hinting = 0, capital = 0;
    quint16 strategy = 0, stretch = 0;
    qint32 letterSpacing = 0, wordSpacing = 0;
    in >> pointSize >> pixelSize >> styleHint >> strategy >> zero >> weight >> bits >> stretch >> extendedBits
        >> letterSpacing >> wordSpacing >> hinting;
    if (in.version() >= QDataStream::Qt_5_6)
        in >> capital;
    if (in.status() != QDataStream::Ok)
        return false;
    if (in.version() >= QDataStream::Qt_5_13) {
        quint32 families = 0;
        in >> families;
        if (in.status() != QDataStream::Ok || !BoundedStream::checkCount(in, families, 4))
            return false;
        for (quint32 i = 0; i < families; ++i)
            if (!BoundedStream::readString(in, text))
                return false;
    }
    return in.status() == QDataStream::Ok;
}

} // namespace

CEqscribes::CEqscribes(int subtype, bool isNew, QGraphicsItem *parent) : CBaseObject(subtype, isNew, parent)
{
    setObjectType(OT_MATH_FORMULA);
    m_bCreateFinished = true;
    // Only the corner handles remain: a single scale serves both directions, so the formula cannot
    // be stretched along one side.
    for (int action : {CObjAction::ACT_RESIZE_TOP, CObjAction::ACT_RESIZE_LEFT, CObjAction::ACT_RESIZE_RIGHT,
                       CObjAction::ACT_RESIZE_BOTTOM})
        setHandlesDisable(action, true);
    m_strObjName = QStringLiteral("math formulas");
    // Sized by the constructor: no creation drag.
    m_bNewObjectFinished = true;

    // Must exist before updateFormula below, which uses the widget without a null check.
    m_widget = std::make_unique<CUserFormulatorWidget>(nullptr, nullptr);
    m_widget->setMinimumSize(int(kMinWidth), int(kMinHeight));
    m_widget->fileNew();

    CBaseObject::setSize(QSizeF(kMinWidth, kMinHeight), false, false);
    updateFormula(QString::fromLatin1(kDefaultFormula), false, QSizeF(kMinWidth, kMinHeight));
    // Gives the first resize a valid reference size and scale to measure from.
    updateOrigSize();

    QList<int> &actions = supportedActions();
    for (int id : {SA_MOVE, SA_RESIZE, SA_ROTATE, SA_MIRROR, SA_STROKE_REPLAY, SA_STROKE_COLOR, SA_MOTION})
        actions.removeAll(id);
    actions.append(SA_PLUGIN_1);
}

CEqscribes::~CEqscribes() = default;

bool CEqscribes::updateFormula(const QString &formula, bool rescale, QSizeF size)
{
    const bool changed = formula != m_formula;
    m_formula = formula;
    QSizeF s = finiteSize(size) ? size : QSizeF(kMinWidth, kMinHeight);
    if (formula.isEmpty()) {
        // The widget keeps what it showed.
        s = QSizeF(kMinWidth, kMinHeight);
    } else {
        // With a minimum of, say, 100 x 50, a request for 80 x 20 is wider in shape and becomes
        // 200 x 50, while 40 x 40 becomes 100 x 100. A changed formula skips this because its size
        // is measured below.
        if (!changed && (s.width() < kMinWidth || s.height() < kMinHeight)) {
            // The smallest size of the same shape that is at least the minimum.
            if (s.width() / s.height() > kMinWidth / kMinHeight)
                s = QSizeF(s.width() * kMinHeight / s.height(), kMinHeight);
            else
                s = QSizeF(kMinWidth, s.height() * kMinWidth / s.width());
        }
        if (rescale && finiteSize(m_referenceSize)) {
            // The smaller ratio wins so that the formula fits both ways: from a reference of 200 x
            // 100 at scale 1, a size of 400 x 150 gives min(2, 1.5) = 1.5. Starting from the
            // reference rather than the last scale makes the result independent of the steps in
            // between.
            const double next = std::min(s.width() / m_referenceSize.width(), s.height() / m_referenceSize.height())
                * m_baseScale;
            if (std::isfinite(next) && next > 0)
                m_scale = next;
        }
        if (changed) {
            m_widget->clear();
            m_widget->setText(formula);
            QSizeF drawn;
            m_widget->getDrawSize(drawn);
            s = QSizeF(drawn.width() * m_scale, drawn.height() * m_scale);
        }
    }
    m_widget->resize(wholeSize(s));
    m_widget->UpdateInitWidgetInfo();
    // The base is named explicitly because this class's own setSize calls updateFormula, which
    // would recurse without end.
    CBaseObject::setSize(s, false, true);
    return true;
}

bool CEqscribes::updateFormula(const QString &formula, bool rescale)
{
    return updateFormula(formula, rescale, m_objRect.size());
}

// Size and scale must be taken at the same moment; updateFormula multiplies the size ratio by this
// base scale.
void CEqscribes::updateOrigSize()
{
    m_referenceSize = getSize();
    m_baseScale = m_scale;
}

QString CEqscribes::getFormula() const
{
    // Can differ from m_formula: after an empty formula that member is empty while the widget
    // still holds the earlier text. The save methods write the widget's text too.
    return m_widget->text();
}

void CEqscribes::setSize(const QSizeF &size, bool, bool)
{
    // During a load m_formula and m_scale still belong to the old state, so a rescale at this
    // point would work from the wrong values.
    if (m_readingBase) {
        // The stored size is taken as it is; the formula follows in finishLoad.
        CBaseObject::setSize(size, false, false);
        return;
    }
    updateFormula(m_formula, true, size);
    update();
}

void CEqscribes::OnQPainterDraw(QPainter *painter)
{
    if (painter && groupShowContent())
        paintSelf(painter);
}

void CEqscribes::paintSelf(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->save();
    // The painter scales the drawing, so the rectangle is given in unscaled units: an object of
    // 300 x 90 at scale 1.5 is painted into 200 x 60.
    painter->scale(m_scale, m_scale);
    if (m_widget)
        m_widget->paintThis(painter, QRectF(0, 0, m_objRect.width() / m_scale, m_objRect.height() / m_scale), true,
                            false, false);
    painter->restore();
}

bool CEqscribes::canDo(int op)
{
    switch (op) {
    case CD_SELECT:
    case CD_COPY:
    case CD_CUT:
    case CD_MOVE:
    case CD_RESIZE:
    case CD_ROTATE:
    case CD_MIRROR:
    case CD_FLIP:
    case CD_ALIGN:
    case CD_ARRANGE:
    case CD_DELETE:
    case CD_GROUP:
    case CD_UNGROUP:
    case CD_DUPLICATE:
    case CD_SETTINGS_PANEL:
        return true;
    case CD_PIXEL_EFFECTS:
    case CD_CROP_TO:
    case CD_MASK:
    case CD_CHANNEL:
    case CD_WARP:
    case CD_INLINE_TEXT_EDIT:
        return false;
    default:
        return CBaseObject::canDo(op);
    }
}

// The object must have come from new, as in createObject_eqscribe, and the pointer is dead after
// this call.
void CEqscribes::Release()
{
    delete this;
}

void CEqscribes::setScaleFactorParam()
{
    m_otherParams.insert(kScaleFactor, QVariant(m_scale));
}

// Needs m_otherParams as the base has just read it. A missing, unreadable or out-of-range value
// leaves the current scale in place.
void CEqscribes::takeScaleFactor()
{
    const QVariant value = m_otherParams.value(kScaleFactor);
    if (!value.isValid())
        return;
    bool ok = false;
    const double scale = value.toDouble(&ok);
    // A scale outside 1/1000..1000 is no scale a drag could have made.
    if (ok && std::isfinite(scale) && scale >= 1e-3 && scale <= 1e3)
        m_scale = scale;
}

// Writes the base part, fonts, colours, four sizes and the formula last; readRecord must follow
// the same order. The scale is put into m_otherParams first, ahead of the base's save.
bool CEqscribes::save(QDataStream &stream)
{
    setScaleFactorParam();
    if (!CBaseObject::save(stream))
        return false;
    // Always the 13 of the record's form, whatever a caller set.
    const QVector<QFont> fonts = m_widget->GetFont();
    const QVector<QColor> colours = m_widget->GetColor();
    for (int i = 0; i < CUserFormulatorWidget::kStyleCount; ++i)
        stream << fonts.value(i, QFont(QStringLiteral("Times New Roman")));
    for (int i = 0; i < CUserFormulatorWidget::kStyleCount; ++i)
        stream << colours.value(i, QColor(0, 203, 254));
    stream << qint32(m_widget->RegularEditValue()) << qint32(m_widget->SubEditValue())
           << qint32(m_widget->SubsubEditValue()) << qint32(m_widget->LargeEditValue());
    m_formula = m_widget->text();
    stream << m_formula;
    return stream.status() == QDataStream::Ok;
}

// An empty array means the save failed. Not const, since save refreshes m_formula and the scale
// parameter on the way.
QByteArray CEqscribes::recordBytes(int version)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(version);
    return save(out) ? bytes : QByteArray();
}

void CEqscribes::restoreRecord(const QByteArray &bytes, int version)
{
    if (bytes.isEmpty())
        return;
    QDataStream back(bytes);
    back.setVersion(version);
    // Calls readRecord and not load, which would take another copy and, on a failure, come back
    // here again. The version must be the one the bytes were written with, because the form of a
    // font depends on it.
    readRecord(back);
}

bool CEqscribes::load(QDataStream &stream)
{
    // A refused record leaves the object as it was: keep its own record to put back.
    const QByteArray before = recordBytes(stream.version());
    if (readRecord(stream))
        return true;
    restoreRecord(before, stream.version());
    return false;
}

// The base part takes effect as it is read, so a failure further on leaves the object half
// changed; callers must be ready to put the old record back.
bool CEqscribes::readRecord(QDataStream &stream)
{
    if (!readBase([&] { return CBaseObject::load(stream); }))
        return false;
    // The stored styles are read past; the widget keeps its own.
    for (int i = 0; i < CUserFormulatorWidget::kStyleCount; ++i)
        if (!skipFont(stream))
            return false;
    for (int i = 0; i < CUserFormulatorWidget::kStyleCount; ++i) {
        QColor colour;
        if (!BoundedStream::readColor(stream, colour))
            return false;
    }
    // Read only to get past them to the formula.
    qint32 sizes[4] = {};
    for (qint32 &size : sizes)
        stream >> size;
    QString formula;
    if (stream.status() != QDataStream::Ok || !BoundedStream::readString(stream, formula)
        || formula.size() > kMaxFormulaChars)
        return false;
    // Has to come before finishLoad, which copies the scale into m_baseScale and needs it to size
    // a record that has no size.
    takeScaleFactor();
    finishLoad(formula);
    return true;
}

bool CEqscribes::readBase(const std::function<bool()> &read)
{
    m_readingBase = true;
    const bool done = read();
    // Lowered on failure as well, so later resizes go through updateFormula again.
    m_readingBase = false;
    return done;
}

void CEqscribes::finishLoad(const QString &formula)
{
    // The stored size stands (the user may have scaled the object); the widget
    // takes the formula it shows.
    const QSizeF stored = m_objRect.size();
    m_formula = formula;
    // The layout is redone only for a different text. An empty formula leaves the widget with what
    // it showed.
    if (!formula.isEmpty() && m_widget->text() != formula) {
        m_widget->clear();
        m_widget->setText(formula);
    }
    QSizeF drawn;
    m_widget->getDrawSize(drawn);
    if (!finiteSize(stored)) {
        // A record without a size of its own: the drawing's, as for a new formula.
        const QSizeF size = formula.isEmpty() ? QSizeF(kMinWidth, kMinHeight)
                                              : QSizeF(drawn.width() * m_scale, drawn.height() * m_scale);
        CBaseObject::setSize(size, false, true);
    }
    // m_objRect is read again here because the branch above may just have set it.
    m_widget->resize(wholeSize(m_objRect.size()));
    m_widget->UpdateInitWidgetInfo();
    // The loaded size and scale become the reference for the next resize.
    m_referenceSize = getSize();
    m_baseScale = m_scale;
    m_bCreateFinished = true;
    updateAfterObjRectChanged(this, true);
}

bool CEqscribes::saveJson(QJsonObject &json)
{
    setScaleFactorParam();
    const bool saved = CBaseObject::saveJson(json);
    m_formula = m_widget->text();
    json.insert(kFormulaKey, m_formula);
    return saved;
}

bool CEqscribes::loadJson(const QJsonObject &json)
{
    // The formula is checked before anything is touched, so this refusal needs no restore; only a
    // failure of the base part does.
    const QJsonValue value = json.value(kFormulaKey);
    if (!value.isString() || value.toString().size() > kMaxFormulaChars)
        return false;
    const QByteArray before = recordBytes(QDataStream::Qt_5_15);
    if (!readBase([&] { return CBaseObject::loadJson(json); })) {
        restoreRecord(before, QDataStream::Qt_5_15);
        return false;
    }
    takeScaleFactor();
    finishLoad(value.toString());
    return true;
}

bool CEqscribes::GetSettingJson(QString &out)
{
    m_formula = m_widget->text();
    const QJsonObject row = GetSettingJsonInput(kSettingId, QStringLiteral("IDS_MATH_FORMULA"), m_formula,
                                                QStringLiteral("text"), QString(), QString(), QString());
    out = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("settings"), QJsonArray{row}}})
                                .toJson(QJsonDocument::Indented));
    return true;
}

// False only for JSON that cannot be parsed; settings other than the formula are passed over and
// still answer true.
bool CEqscribes::SetSettingJson(const QString &json, bool, bool undo)
{
    QMap<QString, QString> values;
    if (!ParseSettingJson(json, values))
        return false;
    IFramework *framework = GetFramework();
    // Several settings at once are one step, and only when the change is undoable.
    const bool group = undo && values.size() > 1 && framework;
    if (group)
        framework->beginUndoGroup(QStringLiteral("IDS_ITEM_SET_ATTRIBUTE"));
    const auto it = values.constFind(kSettingId);
    if (it != values.cend()) {
        // With undo the change is made by the command. Without it the change is made here, with
        // the size cut to whole pixels as the command's first redo does: 120.9 x 48.2 becomes 120
        // x 48.
        if (undo) {
            auto *command = new CEqscribesCommand(this, m_formula, it.value());
            CUndoRedo::GetInstance()->push(command);
        } else {
            updateFormula(it.value(), false);
            CBaseObject::setSize(QSizeF(wholeSize(m_objRect.size())), false, true);
        }
        updateAfterObjRectChanged(nullptr, true);
    }
    if (group)
        framework->endUndoGroup();
    return true;
}

bool CEqscribes::SetAttribute(int id, QDataStream &stream, bool record, bool undo)
{
    if (!CBaseObject::SetAttribute(id, stream, record, undo))
        return false;
    // The base's restore (2805) reads the snapshot's whole record back through
    // load, so formula and size come back with it.
    if (id == ATTR_SNAPSHOT)
        m_snapshot = m_formula;
    return true;
}

bool CEqscribes::GetSpecialProperty(int id, QDataStream &stream)
{
    if (id == kFormulaProperty) {
        // CKVEduController::controlInit reads this back as one QString, so the text must be the
        // first thing written.
        stream << m_formula;
        return stream.status() == QDataStream::Ok;
    }
    return CBaseObject::GetSpecialProperty(id, stream);
}

void CEqscribes::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    CBaseObject::mousePressEvent(event);
    // The action is asked for after the base has handled the press. Fixing the reference now lets
    // every move of this drag be measured from where it began.
    switch (getCurrentAction()) {
    case CObjAction::ACT_RESIZE_TOP_LEFT:
    case CObjAction::ACT_RESIZE_BOTTOM_RIGHT:
    case CObjAction::ACT_RESIZE_TOP_RIGHT:
    case CObjAction::ACT_RESIZE_BOTTOM_LEFT:
        updateOrigSize();
        break;
    default:
        break;
    }
}

void CEqscribes::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    CBaseObject::mouseMoveEvent(event);
}

void CEqscribes::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    CBaseObject::mouseReleaseEvent(event);
    // The finished size becomes the reference for whatever resizes the object next, such as a
    // setSize call outside a drag.
    updateOrigSize();
}

void CEqscribes::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    CBaseObject::mouseDoubleClickEvent(event);
}

QString CEqscribes::getObjName() const
{
    return QStringLiteral("math formulas");
}

int CEqscribes::type() const
{
    // 65536 is QGraphicsItem::UserType, where the type numbers for custom items begin.
    return 65536 + OT_MATH_FORMULA;
}

QGraphicsItem *CEqscribes::GetGraphicsItemPtr()
{
    return this;
}

// --- CEqscribesCommand ---------------------------------------------------------

CEqscribesCommand::CEqscribesCommand(CEqscribes *object, const QString &oldFormula, const QString &newFormula)
    : m_object(object)
    , m_oldFormula(oldFormula)
    , m_newFormula(newFormula)
{
    IFramework *framework = GetFramework();
    setText(framework ? framework->translate(QStringLiteral("IDS_MATH_FORMULA_ADJUST"),
                                             QStringLiteral("Adjust Math Formula"))
                      : QStringLiteral("Adjust Math Formula"));
    // Taken at construction, so the command must be created before the formula is changed.
    if (m_object)
        m_oldSize = m_object->m_objRect.size();
}

CEqscribesCommand::~CEqscribesCommand() = default;

void CEqscribesCommand::apply(const QString &formula, const QSizeF &size)
{
    if (!m_object || m_kind != kKind)
        return;
    // This sizes the object to the new drawing; a valid size then overrides it, which is how undo
    // brings back a size the user had set. A default QSizeF is invalid and keeps the measured one.
    m_object->updateFormula(formula, false, m_object->m_objRect.size());
    if (size.isValid())
        m_object->CBaseObject::setSize(size, false, true);
    m_object->updateOrigSize();
    m_object->update();
}

void CEqscribesCommand::redo()
{
    if (!m_done) {
        // The first run measures the new formula; the panel's sizes are whole pixels.
        apply(m_newFormula, QSizeF());
        if (m_object) {
            const QSizeF size = m_object->m_objRect.size();
            m_newSize = QSizeF(wholeSize(size));
            // Cutting to whole pixels can lose a side: 0.6 x 20 becomes 0 x 20, which is empty, so
            // the uncut size is kept instead.
            if (m_newSize.isEmpty())
                m_newSize = size;
            m_object->CBaseObject::setSize(m_newSize, false, true);
            m_object->updateOrigSize();
        }
        m_done = true;
        return;
    }
    // Later runs reuse the size found the first time, so redo ends at the same size.
    apply(m_newFormula, m_newSize);
}

void CEqscribesCommand::undo()
{
    apply(m_oldFormula, m_oldSize);
}
