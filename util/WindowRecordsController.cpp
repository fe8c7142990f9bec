/*
 * Keeps the window's records and small states, and passes changes of the user-operation record on
 * to a writer thread. A merge into that record raises a pending count and wakes the writer, which
 * later fetches a full copy through a callback; both sides meet under one mutex. The other records
 * are plain members without a lock. initUserOperRecord has to come before initColorInfo, which
 * looks up stored colours in the loaded record. Setters that emit store the new value first, so a
 * directly connected slot reads it.
 */
#include "util/WindowRecordsController.h"

#include "util/KVAppSetting.h"
#include "util/UserRecordManage.h"
#include "util/UtilFunction.h"
#include "util/WindowRecordsHost.h"

#include <QMutexLocker>

namespace {

// Stores every key of values in record, replacing or adding; other keys stay.
void mergeInto(QVariantMap &record, const QVariantMap &values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        record.insert(it.key(), it.value());
}

QVariantMap colorEntry(const QString &color, int alpha)
{
    // The enable flag is true even for entries whose alpha is 0.
    return {{QStringLiteral("color"), color},
            {QStringLiteral("alpha"), alpha},
            {QStringLiteral("enable"), true}};
}

// Default attributes of one shape type (43 keys).
QVariantMap shapeTypeDefaults(int shapeType)
{
    const QVariantMap arrow{{QStringLiteral("interPx"), 0}, {QStringLiteral("interPy"), 0}};
    const QVariantMap fill{{QStringLiteral("fill_color"), QStringLiteral("#ffd2d2d2")},
                           {QStringLiteral("mFillIndex"), 1},
                           {QStringLiteral("subFillIndex"), 0}};
    // Only shapeType depends on the argument. Every type otherwise starts alike, for example with
    // 5 sides and an opaque black stroke of width 1. The arrow and fill settings are nested maps,
    // so changing one of their values means taking the inner map out and storing it again.
    QVariantMap attributes{
        {QStringLiteral("shapeType"), shapeType},
        {QStringLiteral("angle"), 0},
        {QStringLiteral("curAngle"), 0},
        {QStringLiteral("curAngleIndex"), -1},
        {QStringLiteral("bRotation"), false},
        {QStringLiteral("posX"), 0},
        {QStringLiteral("posY"), 0},
        {QStringLiteral("sideLengthA"), 0},
        {QStringLiteral("sideLengthB"), 0},
        {QStringLiteral("width"), 0},
        {QStringLiteral("height"), 0},
        {QStringLiteral("cornerRadiusIndex"), -1},
        {QStringLiteral("leftTop"), 0},
        {QStringLiteral("rightTop"), 0},
        {QStringLiteral("leftBottom"), 0},
        {QStringLiteral("rightBottom"), 0},
        {QStringLiteral("length"), 0},
        {QStringLiteral("sideLength"), 0},
        {QStringLiteral("lock"), true},
        {QStringLiteral("current_attribute"), 0},
        {QStringLiteral("lastValue"), 0},
        {QStringLiteral("bSelected"), false},
        {QStringLiteral("alignIndex"), -1},
        {QStringLiteral("chamfer"), 0},
        {QStringLiteral("startAngle"), 0},
        {QStringLiteral("radian"), 0},
        {QStringLiteral("sides"), 5},
        {QStringLiteral("angulars"), 5},
        {QStringLiteral("intersectionAngle"), 0},
        {QStringLiteral("arrow"), arrow},
        {QStringLiteral("bSetWidthOrHeight"), false},
        {QStringLiteral("bSetWidth"), false},
        {QStringLiteral("stroke_color"), QStringLiteral("#ff000000")},
        {QStringLiteral("bHasStrokes"), true},
        {QStringLiteral("stroke_width"), 1},
        {QStringLiteral("stroke_style"), 0},
        {QStringLiteral("stroke_align"), 1},
        {QStringLiteral("stroke_node"), 0},
        {QStringLiteral("stroke_corner"), 0},
        {QStringLiteral("stroke_startPoint"), 0},
        {QStringLiteral("stroke_endPoint"), 0},
        {QStringLiteral("fillParams"), fill},
        {QStringLiteral("curValue"), 0},
    };
    return attributes;
}

} // namespace

// The host may be null; each use of it here checks first. The maps stay empty until the init steps
// or setters fill them.
CWindowRecordsController::CWindowRecordsController(IWindowRecordsHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CWindowRecordsController::~CWindowRecordsController()
{
    // The writer calls back into this record until it has stopped.
    stopRecordWriter();
    // The guarded pointer is null when the writer's parent has already destroyed it, and then
    // there is nothing to wait for. The wait is needed because the writer's callbacks hold this
    // object's address.
    if (m_writer)
        m_writer->wait();
}

// ---- construction ----

void CWindowRecordsController::initUserOperRecord()
{
    {
        QMutexLocker lock(&m_userRecordMutex);
        // Merges made before the writer exists are not counted as pending, though their values
        // stay in the record.
        m_userRecordPending = 0;
    }
    QObject *owner = m_host ? m_host->recordWriterParent() : nullptr;
    // The writer reaches the record only through these two callbacks, and both methods they call
    // take the mutex themselves.
    m_writer = new CUserRecordManage(
        [this](QVariantMap &out) { return takePendingUserOperRecord(out); },
        [this](const QVariantMap &changes) { setUserOperRecord(changes); }, owner ? owner : this);
    // Without this reset, stopRecordWriter would return at once for a new writer after an earlier
    // one was stopped.
    m_writerStopped = false;
    // The mutex must not be held here: it is not recursive, so a callback made during loading
    // would block forever.
    m_writer->loadUserRecord();

    // The values are copied out under the lock and used after it is released. setCurDirectory
    // emits a signal, and a slot that reads the user record would otherwise deadlock.
    QString folder;
    bool hideLayers = false;
    {
        QMutexLocker lock(&m_userRecordMutex);
        QVariantMap &record = m_userOperRecord;
        // The empty group is added without raising the pending count, so it does not cause a write
        // by itself.
        if (!record.contains(QStringLiteral("localpic")))
            record.insert(QStringLiteral("localpic"), QVariantMap());
        folder = record.value(QStringLiteral("localpic")).toMap().value(QStringLiteral("curdir")).toString();
        // A missing group or key reads as an empty string, which leaves the layers shown. Only the
        // exact text "hide" gives the narrow panel of 48 instead of 268.
        hideLayers = record.value(QStringLiteral("leftpanelparam")).toMap().value(QStringLiteral("showobjlayer"))
                         .toString() == QLatin1String("hide");
    }
    setCurDirectory(folder);
    CKVAppSetting::GetInstance()->setLeftPanelSize(hideLayers ? 48 : 268);
}

void CWindowRecordsController::initDocInfo()
{
    // The whole map is assigned, so keys set earlier are dropped; setDocInfo by contrast keeps the
    // keys it is not given.
    m_docInfo = {{QStringLiteral("docWidth"), 1280},
                 {QStringLiteral("docHeight"), 720},
                 {QStringLiteral("docRatio"), 300},
                 {QStringLiteral("docBgColor"), QStringLiteral("white")},
                 {QStringLiteral("docColorSpace"), 0}};
}

void CWindowRecordsController::initColorInfo()
{
    QVariantMap binary;
    {
        // Only the one group is copied under the lock; the colours are then built without holding
        // up the writer. If the group is absent, both binary colours get their defaults.
        QMutexLocker lock(&m_userRecordMutex);
        binary = m_userOperRecord.value(QStringLiteral("binarycolorparam")).toMap();
    }

    QVariantMap &colors = m_colorInfo;
    // This template is changed further down, so the order of the inserts matters. The listed keys
    // and the binarycolor0 default get red with alpha 255, the binarycolor1 default gets
    // transparent with alpha still 255, and outlinecolor gets #00000000 with alpha 0.
    QVariantMap working = colorEntry(QStringLiteral("red"), 255);
    for (const char *key : {"canvascolor", "effectcolor", "imgbgfillcolor", "textfillcolor", "canvasfillcolor",
                            "puzzleFill", "puzzleFillcanva", "puzzleFillimage", "linecolor", "pencolor",
                            "fontcolor", "sing_color"})
        colors.insert(QLatin1String(key), working);

    // A stored binary colour is kept as its colour text alone.
    const auto binaryColor = [&](const QString &key) {
        // The template is captured by reference, so the default is whatever it holds at the time
        // of the call. A stored colour yields an entry without alpha and enable.
        if (binary.contains(key))
            colors.insert(key, QVariantMap{{QStringLiteral("color"), binary.value(key).toString()}});
        else
            colors.insert(key, working);
    };
    binaryColor(QStringLiteral("binarycolor0"));
    working.insert(QStringLiteral("color"), QStringLiteral("transparent"));
    binaryColor(QStringLiteral("binarycolor1"));

    working.insert(QStringLiteral("color"), QStringLiteral("#00000000"));
    working.insert(QStringLiteral("alpha"), 0);
    colors.insert(QStringLiteral("outlinecolor"), working);

    const QVariantMap noFill = colorEntry(QStringLiteral("#00FF0000"), 0);
    colors.insert(QStringLiteral("fillcolor"), noFill);
    colors.insert(QStringLiteral("sign_fillcolor"), noFill);
}

void CWindowRecordsController::initSelectionInfo()
{
    // Emits nothing, unlike publishSelectionInfo.
    m_selectionInfo = {{QStringLiteral("pixels"), 0},
                       {QStringLiteral("percent"), 0},
                       {QStringLiteral("color"), QString()},
                       {QStringLiteral("position"), QString()},
                       {QStringLiteral("size"), QStringLiteral("(0,0)")}};
}

void CWindowRecordsController::initShapeTypeAttributes()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    QList<QVariantMap> list;
    const QList<QString> names = setting->getShapeTypeNames();
    // The position in the name list becomes the shapeType number, so the third name gets 2. Each
    // list element is a map with the type's name as its single key, and reordering the names would
    // renumber the types.
    for (int i = 0; i < names.size(); ++i)
        list.append(QVariantMap{{names.at(i), shapeTypeDefaults(i)}});
    setting->setShapeTypeAttributes(list);
}

// ---- the user-operation record ----

QVariantMap CWindowRecordsController::userOperRecord() const
{
    // The returned copy is made before the lock is released, so a merge on another thread cannot
    // change it halfway.
    QMutexLocker lock(&m_userRecordMutex);
    return m_userOperRecord;
}

void CWindowRecordsController::setUserOperRecord(const QVariantMap &changes)
{
    if (changes.isEmpty())
        return;
    QMutexLocker lock(&m_userRecordMutex);
    // Count and merge happen under one lock, so the writer never sees a pending count without the
    // values that belong to it.
    ++m_userRecordPending;
    CUserRecordManage::mergeRecord(m_userOperRecord, changes);
    // The mutex is still held during this call, so recordChanged must not call back into the
    // record on the same thread. Before initUserOperRecord there is no writer to wake.
    if (m_writer)
        m_writer->recordChanged();
}

bool CWindowRecordsController::takePendingUserOperRecord(QVariantMap &out)
{
    // Copying and resetting under one lock loses no change: three merges before this call are
    // answered by one copy, and a merge after it sets the count to 1 and makes the next call
    // answer true. When nothing is pending, out is left as it was.
    QMutexLocker lock(&m_userRecordMutex);
    if (m_userRecordPending <= 0)
        return false;
    out = m_userOperRecord;
    m_userRecordPending = 0;
    return true;
}

CUserRecordManage *CWindowRecordsController::recordWriter() const
{
    return m_writer;
}

void CWindowRecordsController::startRecordWriter()
{
    if (m_writer && !m_writer->isRunning())
        m_writer->start(QThread::InheritPriority);
}

void CWindowRecordsController::stopRecordWriter()
{
    // The stop request is passed on once, so the destructor may call this again after the window
    // already has.
    if (!m_writer || m_writerStopped)
        return;
    m_writerStopped = true;
    m_writer->stopManage();
}

// ---- records written from QML ----

QVariantMap CWindowRecordsController::docInfo() const
{
    return m_docInfo;
}

void CWindowRecordsController::setDocInfo(const QVariantMap &info)
{
    mergeInto(m_docInfo, info);
}

void CWindowRecordsController::setDocInfoValue(const QString &key, const QVariant &value)
{
    m_docInfo.insert(key, value);
}

QString CWindowRecordsController::curDirectory() const
{
    return m_curDirectory;
}

void CWindowRecordsController::setCurDirectory(const QString &folder)
{
    // The empty folder is resolved before the comparison, so passing an empty string while the
    // default folder is current reports nothing.
    const QString value = folder.isEmpty() ? UtilFunction::getDefaultPictureDir() : folder;
    if (value == m_curDirectory)
        return;
    m_curDirectory = value;
    emit updateFolderInfo();
}

QVariantMap CWindowRecordsController::colorInfo() const
{
    return m_colorInfo;
}

void CWindowRecordsController::setColorInfo(const QVariantMap &entry)
{
    // An empty map has no first entry to read, so it has to be turned away here.
    if (entry.isEmpty())
        return;
    // Keys are sorted, so a map with fontcolor and canvascolor stores only canvascolor. The old
    // entry is replaced whole: an alpha missing from the new one is gone.
    m_colorInfo.insert(entry.firstKey(), entry.first());
}

QVariantMap CWindowRecordsController::runCache() const
{
    return m_runCache;
}

void CWindowRecordsController::setRunCache(const QVariantMap &values)
{
    mergeInto(m_runCache, values);
}

QVariantMap CWindowRecordsController::objInfo() const
{
    return m_objInfo;
}

void CWindowRecordsController::setObjInfo(const QVariantMap &values)
{
    mergeInto(m_objInfo, values);
}

QVariantMap CWindowRecordsController::shapeAttribute() const
{
    return m_shapeAttribute;
}

void CWindowRecordsController::setShapeAttribute(const QVariantMap &values)
{
    mergeInto(m_shapeAttribute, values);
}

QVariantMap CWindowRecordsController::textAttribute() const
{
    return m_textAttribute;
}

void CWindowRecordsController::setTextAttribute(const QVariantMap &values)
{
    mergeInto(m_textAttribute, values);
}

void CWindowRecordsController::replaceTextAttribute(const QVariantMap &record)
{
    // Keys missing from the new record disappear, which setTextAttribute cannot bring about.
    m_textAttribute = record;
}

QVariantMap CWindowRecordsController::arttextAttribute() const
{
    return m_arttextAttribute;
}

void CWindowRecordsController::setArttextAttribute(const QVariantMap &values)
{
    mergeInto(m_arttextAttribute, values);
}

QVariantMap CWindowRecordsController::phantomAttribute() const
{
    return m_phantomAttribute;
}

void CWindowRecordsController::setPhantomAttribute(const QVariantMap &values)
{
    mergeInto(m_phantomAttribute, values);
}

QVariantMap CWindowRecordsController::penAttribute() const
{
    return m_penAttribute;
}

void CWindowRecordsController::setPenAttribute(const QVariantMap &values)
{
    mergeInto(m_penAttribute, values);
}

QVariantMap CWindowRecordsController::shadowAttribute() const
{
    return m_shadowAttribute;
}

void CWindowRecordsController::setShadowAttribute(const QVariantMap &values)
{
    // Past this check the signal follows every merge, even when the values are the same as before.
    if (values.isEmpty())
        return;
    mergeInto(m_shadowAttribute, values);
    emit updateShadowAttribute();
}

// Edits through the returned reference emit nothing, not even updateShadowAttribute for the shadow
// map. The reference is to a member, so it must not outlive this controller.
QVariantMap &CWindowRecordsController::attributes(Attributes which)
{
    switch (which) {
    case Attributes::Shape:
        return m_shapeAttribute;
    case Attributes::Text:
        return m_textAttribute;
    case Attributes::ArtText:
        return m_arttextAttribute;
    case Attributes::Phantom:
        return m_phantomAttribute;
    case Attributes::Pen:
        return m_penAttribute;
    // Shadow leaves the switch and shares the final return, so every path answers a valid map.
    case Attributes::Shadow:
        break;
    }
    return m_shadowAttribute;
}

QString CWindowRecordsController::saveDirectory() const
{
    return m_saveDirectory;
}

void CWindowRecordsController::setSaveDirectory(const QString &folder)
{
    m_saveDirectory = folder;
}

QVariantMap CWindowRecordsController::selectionInfo() const
{
    return m_selectionInfo;
}

void CWindowRecordsController::publishSelectionInfo(const QVariantMap &info)
{
    // There is no comparison with the old map, so publishing the same information twice emits
    // twice.
    m_selectionInfo = info;
    emit selectionInfoChanged();
}

// ---- flags and states ----

bool CWindowRecordsController::isEnglishSystem() const
{
    return m_isEnglishSystem;
}

void CWindowRecordsController::setEnglishSystem(bool english)
{
    m_isEnglishSystem = english;
}

int CWindowRecordsController::layerMaskEditState() const
{
    return m_layerMaskEditState;
}

void CWindowRecordsController::setLayerMaskEditState(int state)
{
    if (state == m_layerMaskEditState)
        return;
    m_layerMaskEditState = state;
    emit layerMaskEditStateChanged();
}

void CWindowRecordsController::storeLayerMaskEditState(int state)
{
    // Since the value is already stored, a later setLayerMaskEditState with the same state finds
    // no change and emits nothing.
    m_layerMaskEditState = state;
}

int CWindowRecordsController::layerMaskType() const
{
    return m_layerMaskType;
}

void CWindowRecordsController::setLayerMaskType(int type)
{
    if (type == m_layerMaskType)
        return;
    m_layerMaskType = type;
    emit layerMaskTypeChanged();
}

void CWindowRecordsController::storeLayerMaskType(int type)
{
    m_layerMaskType = type;
}

void CWindowRecordsController::leaveLayerMaskEditing()
{
    // The type alone decides: with type -1 an edit state other than -1 stays as it is.
    if (m_layerMaskType == -1)
        return;
    // The state is reset and reported before the type, so slots of the first signal still see the
    // old type. That signal is sent even if the state was already -1.
    m_layerMaskEditState = -1;
    emit layerMaskEditStateChanged();
    m_layerMaskType = -1;
    emit layerMaskTypeChanged();
}

bool CWindowRecordsController::isEnableObjectMotion() const
{
    return m_isEnableObjectMotion;
}

void CWindowRecordsController::setEnableObjectMotion(bool enabled)
{
    m_isEnableObjectMotion = enabled;
}

bool CWindowRecordsController::isBeMaximized() const
{
    return m_isBeMaximized;
}

void CWindowRecordsController::setBeMaximized(bool maximized)
{
    m_isBeMaximized = maximized;
}

QVariantList CWindowRecordsController::eduObjSettingList() const
{
    return m_eduObjSettingList;
}

QVariantList &CWindowRecordsController::eduObjSettings()
{
    // This is the live list; changes to it are not reported by any signal here.
    return m_eduObjSettingList;
}

// ---- the play range of the pages ----

int CWindowRecordsController::playRangeFrom() const
{
    return m_playRangeFrom;
}

void CWindowRecordsController::setPlayRangeFrom(int from)
{
    if (from == m_playRangeFrom)
        return;
    // With a range of 2 to 5, setting From to 7 reports From and then moves To to 7 and reports
    // it. During the first signal a slot still reads 5 as To. The page count is not checked.
    m_playRangeFrom = from;
    emit playRangeFromChanged();
    if (m_playRangeTo < from) {
        m_playRangeTo = from;
        emit playRangeToChanged();
    }
}

int CWindowRecordsController::playRangeTo() const
{
    return m_playRangeTo;
}

void CWindowRecordsController::setPlayRangeTo(int to)
{
    if (to == m_playRangeTo)
        return;
    // The mirror case: with 4 to 8, setting To to 2 also moves From to 2, and again the moved end
    // is reported second.
    m_playRangeTo = to;
    emit playRangeToChanged();
    if (to < m_playRangeFrom) {
        m_playRangeFrom = to;
        emit playRangeFromChanged();
    }
}

int CWindowRecordsController::playRangeMax() const
{
    return m_playRangeMax;
}

void CWindowRecordsController::setPlayRangeMax(int count)
{
    // From and To are left alone, and the signal is sent even when the count is unchanged.
    m_playRangeMax = count;
    emit playRangeMaxChanged();
}

void CWindowRecordsController::storePlayRange(int from, int to, int pageCount)
{
    // Nothing pulls the other end along here, so the caller has to pass a From that is not above
    // To.
    m_playRangeFrom = from;
    m_playRangeTo = to;
    m_playRangeMax = pageCount;
}

void CWindowRecordsController::resetPlayRange(int pageCount)
{
    // From keeps its value.
    m_playRangeTo = pageCount;
    m_playRangeMax = pageCount;
}

// ---- the program panel ----

int CWindowRecordsController::vpAnimatedType() const
{
    return m_vpAnimatedType;
}

void CWindowRecordsController::setVpAnimatedType(int type)
{
    if (type == m_vpAnimatedType)
        return;
    m_vpAnimatedType = type;
    emit vpAnimatedTypeChanged();
}

void CWindowRecordsController::storeVpAnimatedType(int type)
{
    m_vpAnimatedType = type;
}

bool CWindowRecordsController::extendVPPanel() const
{
    return m_extendVPPanel;
}

void CWindowRecordsController::setExtendVPPanel(bool extend)
{
    if (extend == m_extendVPPanel)
        return;
    // The choice is saved before the member changes and the signal goes out, so slots find the
    // settings and this object in agreement. The host is told last, after directly connected slots
    // have run.
    if (CKVAppSetting *settings = CKVAppSetting::GetInstance())
        settings->setVPPanelExtend(extend);
    m_extendVPPanel = extend;
    emit extendVPPanelChanged();
    if (m_host)
        m_host->markWorkAreaResized();
}
