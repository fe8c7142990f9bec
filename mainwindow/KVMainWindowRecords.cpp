#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/SelectionController.h"

#include "util/KVAppSetting.h"
#include "util/UserRecordManage.h"
#include "util/UtilFunction.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>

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

// ---- construction ----

void CKVMainWindow::initUserOperRecord()
{
    {
        QMutexLocker lock(&d->records.userRecordMutex);
        d->records.userRecordPending = 0;
    }
    d->services.userRecordWriter = new CUserRecordManage(
        [this](QVariantMap &out) { return takePendingUserOperRecord(out); },
        [this](const QVariantMap &changes) { setUserOperRecord(changes); }, this);
    d->services.userRecordWriter->loadUserRecord();

    QString folder;
    bool hideLayers = false;
    {
        QMutexLocker lock(&d->records.userRecordMutex);
        QVariantMap &record = d->records.userOperRecord;
        if (!record.contains(QStringLiteral("localpic")))
            record.insert(QStringLiteral("localpic"), QVariantMap());
        folder = record.value(QStringLiteral("localpic")).toMap().value(QStringLiteral("curdir")).toString();
        hideLayers = record.value(QStringLiteral("leftpanelparam")).toMap().value(QStringLiteral("showobjlayer"))
                         .toString() == QLatin1String("hide");
    }
    setCurDirectory(folder);
    CKVAppSetting::GetInstance()->setLeftPanelSize(hideLayers ? 48 : 268);
}

void CKVMainWindow::initDocInfo()
{
    d->records.docInfo = {{QStringLiteral("docWidth"), 1280},
                          {QStringLiteral("docHeight"), 720},
                          {QStringLiteral("docRatio"), 300},
                          {QStringLiteral("docBgColor"), QStringLiteral("white")},
                          {QStringLiteral("docColorSpace"), 0}};
}

void CKVMainWindow::initColorInfo()
{
    QVariantMap binary;
    {
        QMutexLocker lock(&d->records.userRecordMutex);
        binary = d->records.userOperRecord.value(QStringLiteral("binarycolorparam")).toMap();
    }

    QVariantMap &colors = d->records.colorInfo;
    QVariantMap working = colorEntry(QStringLiteral("red"), 255);
    for (const char *key : {"canvascolor", "effectcolor", "imgbgfillcolor", "textfillcolor", "canvasfillcolor",
                            "puzzleFill", "puzzleFillcanva", "puzzleFillimage", "linecolor", "pencolor",
                            "fontcolor", "sing_color"})
        colors.insert(QLatin1String(key), working);

    // A stored binary colour is kept as its colour text alone.
    const auto binaryColor = [&](const QString &key) {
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

void CKVMainWindow::initSelectionInfo()
{
    d->records.selectionInfo = {{QStringLiteral("pixels"), 0},
                                {QStringLiteral("percent"), 0},
                                {QStringLiteral("color"), QString()},
                                {QStringLiteral("position"), QString()},
                                {QStringLiteral("size"), QStringLiteral("(0,0)")}};
}

void CKVMainWindow::initShapeTypeAttributes()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    QList<QVariantMap> list;
    const QList<QString> names = setting->getShapeTypeNames();
    for (int i = 0; i < names.size(); ++i)
        list.append(QVariantMap{{names.at(i), shapeTypeDefaults(i)}});
    setting->setShapeTypeAttributes(list);
}

// ---- the user-operation record ----

QVariantMap CKVMainWindow::userOperRecord() const
{
    QMutexLocker lock(&d->records.userRecordMutex);
    return d->records.userOperRecord;
}

void CKVMainWindow::setUserOperRecord(const QVariantMap &changes)
{
    if (changes.isEmpty())
        return;
    QMutexLocker lock(&d->records.userRecordMutex);
    ++d->records.userRecordPending;
    CUserRecordManage::mergeRecord(d->records.userOperRecord, changes);
    if (d->services.userRecordWriter)
        d->services.userRecordWriter->recordChanged();
}

bool CKVMainWindow::takePendingUserOperRecord(QVariantMap &out)
{
    QMutexLocker lock(&d->records.userRecordMutex);
    if (d->records.userRecordPending <= 0)
        return false;
    out = d->records.userOperRecord;
    d->records.userRecordPending = 0;
    return true;
}

// ---- records written from QML ----

QVariantMap CKVMainWindow::docInfo() const
{
    return d->records.docInfo;
}

void CKVMainWindow::setDocInfo(const QVariantMap &info)
{
    mergeInto(d->records.docInfo, info);
}

QString CKVMainWindow::curDirectory() const
{
    return d->records.curDirectory;
}

void CKVMainWindow::setCurDirectory(const QString &folder)
{
    const QString value = folder.isEmpty() ? UtilFunction::getDefaultPictureDir() : folder;
    if (value == d->records.curDirectory)
        return;
    d->records.curDirectory = value;
    emit updateFolderInfo();
}

QVariantMap CKVMainWindow::colorInfo() const
{
    return d->records.colorInfo;
}

void CKVMainWindow::setColorInfo(const QVariantMap &entry)
{
    if (entry.isEmpty())
        return;
    d->records.colorInfo.insert(entry.firstKey(), entry.first());
}

QVariantMap CKVMainWindow::runCache() const
{
    return d->records.runCache;
}

void CKVMainWindow::setRunCache(const QVariantMap &values)
{
    mergeInto(d->records.runCache, values);
}

QVariantMap CKVMainWindow::objInfo() const
{
    return d->records.objInfo;
}

void CKVMainWindow::setObjInfo(const QVariantMap &values)
{
    mergeInto(d->records.objInfo, values);
}

QVariantMap CKVMainWindow::shapeAttribute() const
{
    return d->records.shapeAttribute;
}

void CKVMainWindow::setShapeAttribute(const QVariantMap &values)
{
    mergeInto(d->records.shapeAttribute, values);
}

QVariantMap CKVMainWindow::textAttribute() const
{
    return d->records.textAttribute;
}

void CKVMainWindow::setTextAttribute(const QVariantMap &values)
{
    mergeInto(d->records.textAttribute, values);
}

QVariantMap CKVMainWindow::arttextAttribute() const
{
    return d->records.arttextAttribute;
}

void CKVMainWindow::setArttextAttribute(const QVariantMap &values)
{
    mergeInto(d->records.arttextAttribute, values);
}

QVariantMap CKVMainWindow::phantomAttribute() const
{
    return d->records.phantomAttribute;
}

void CKVMainWindow::setPhantomAttribute(const QVariantMap &values)
{
    mergeInto(d->records.phantomAttribute, values);
}

QVariantMap CKVMainWindow::penAttribute() const
{
    return d->records.penAttribute;
}

void CKVMainWindow::setPenAttribute(const QVariantMap &values)
{
    mergeInto(d->records.penAttribute, values);
}

QVariantMap CKVMainWindow::shadowAttribute() const
{
    return d->records.shadowAttribute;
}

void CKVMainWindow::setShadowAttribute(const QVariantMap &values)
{
    if (values.isEmpty())
        return;
    mergeInto(d->records.shadowAttribute, values);
    emit updateShadowAttribute();
}

QString CKVMainWindow::saveDirectory() const
{
    return d->records.saveDirectory;
}

void CKVMainWindow::setSaveDirectory(const QString &folder)
{
    d->records.saveDirectory = folder;
}

QVariantMap CKVMainWindow::selectionInfo() const
{
    return d->records.selectionInfo;
}

bool CKVMainWindow::isEnglishSystem() const
{
    return d->records.isEnglishSystem;
}

int CKVMainWindow::layerMaskEditState() const
{
    return d->records.layerMaskEditState;
}

void CKVMainWindow::setLayerMaskEditState(int state)
{
    if (state == d->records.layerMaskEditState)
        return;
    d->records.layerMaskEditState = state;
    emit layerMaskEditStateChanged();
}

int CKVMainWindow::layerMaskType() const
{
    return d->records.layerMaskType;
}

void CKVMainWindow::setLayerMaskType(int type)
{
    if (type == d->records.layerMaskType)
        return;
    d->records.layerMaskType = type;
    emit layerMaskTypeChanged();
}

// ---- other window properties ----

bool CKVMainWindow::isEnableObjectMotion() const
{
    return d->records.isEnableObjectMotion;
}

bool CKVMainWindow::isBeMaximized() const
{
    return d->records.isBeMaximized;
}

QVariantList CKVMainWindow::eduObjValue() const
{
    return {};
}

QVariantList CKVMainWindow::eduObjSettingList() const
{
    return d->records.eduObjSettingList;
}

QVariantList CKVMainWindow::motionSettingList() const
{
    return d->canvas.selection->motionSettings();
}


int CKVMainWindow::playRangeFrom() const
{
    return d->records.playRangeFrom;
}

void CKVMainWindow::setPlayRangeFrom(int from)
{
    if (from == d->records.playRangeFrom)
        return;
    d->records.playRangeFrom = from;
    emit playRangeFromChanged();
}

int CKVMainWindow::playRangeTo() const
{
    return d->records.playRangeTo;
}

void CKVMainWindow::setPlayRangeTo(int to)
{
    if (to == d->records.playRangeTo)
        return;
    d->records.playRangeTo = to;
    emit playRangeToChanged();
}

int CKVMainWindow::playRangeMax() const
{
    return d->records.playRangeMax;
}

// The counts ask the current page, which binds the view on first use.
int CKVMainWindow::selectObjCount() const
{
    return const_cast<CKVMainWindow *>(this)->getSelectedItemCount();
}

int CKVMainWindow::selectObjCountForStyle() const
{
    return const_cast<CKVMainWindow *>(this)->getSelectedItemCountForStyle();
}

bool CKVMainWindow::selectObjCanDelete() const
{
    return const_cast<CKVMainWindow *>(this)->canDeleteSelection();
}

bool CKVMainWindow::isSignOrBezierpen() const
{
    return d->canvas.selection->isSignOrBezierpen();
}

bool CKVMainWindow::isVectorObject() const
{
    return d->canvas.selection->isVectorObject();
}

int CKVMainWindow::vpAnimatedType() const
{
    return d->records.vpAnimatedType;
}

void CKVMainWindow::setVpAnimatedType(int type)
{
    if (type == d->records.vpAnimatedType)
        return;
    d->records.vpAnimatedType = type;
    emit vpAnimatedTypeChanged();
}

bool CKVMainWindow::hideVPPanel() const
{
    return false;
}

bool CKVMainWindow::extendVPPanel() const
{
    return d->records.extendVPPanel;
}

void CKVMainWindow::setExtendVPPanel(bool extend)
{
    if (extend == d->records.extendVPPanel)
        return;
    if (CKVAppSetting *settings = CKVAppSetting::GetInstance())
        settings->setVPPanelExtend(extend);
    d->records.extendVPPanel = extend;
    emit extendVPPanelChanged();
    d->programs.workAreaResized = true;
}

QString CKVMainWindow::oemString() const
{
    return QString();
}

bool CKVMainWindow::hasCutSlice() const
{
    return false;
}

int CKVMainWindow::mainPageIndex() const
{
    return d->ui.mainPageIndex;
}
