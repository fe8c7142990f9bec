// Teaching objects from the catalogues, and their setting rows.

#include "objects/edu/EduObjectController.h"

#include "objects/edu/EduObjectHost.h"
#include "objects/edu/KVEduController.h"
#include "util/KVLog.h"
#include "util/LocalPath.h"
#include "util/SettingsJson.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>

namespace {

constexpr int kOpSelect = 91;
constexpr int kPhysicsApparatus = 10220;
constexpr int kMathFormula = 10300;
constexpr int kWordCard = 11200;

// The math tool of math tiles 1 to 5.
constexpr std::array<int, 5> kMathToolKinds{4, 2, 1, 0, 3};

// Ranges of consecutive kinds, tile by tile.
struct KindRun
{
    int firstTile;
    int firstKind;
    int count;
};

// Finds the run whose tile range, firstTile up to but not including firstTile + count, holds
// index, and adds the offset within it to firstKind. With kPhysicsRuns, tile 30 lies in {26, 600,
// 8} and gives 600 + 30 - 26 = 604. An index in no run gives -1.
int kindOfRuns(const KindRun *runs, int runCount, int index)
{
    for (int i = 0; i < runCount; ++i) {
        const KindRun &run = runs[i];
        if (index >= run.firstTile && index < run.firstTile + run.count)
            return run.firstKind + index - run.firstTile;
    }
    return -1;
}

// Tiles 0 to 9 name their own kinds; tiles 2, 8 and 9 take other roads.
constexpr std::array<int, 10> kChemistryHead{0, 100, 10200, 101, 102, 103, 200, 201, 2210, 2220};
// The runs take over at tile 10, where kChemistryHead ends, and leave no gap: 10 + 31 = 41, 41 +
// 11 = 52, 52 + 3 = 55, which is kChemistryTiles. A changed count moves the firstTile of the runs
// after it and the tile total.
constexpr KindRun kChemistryRuns[] = {{10, 204, 31}, {41, 300, 11}, {52, 400, 3}};
// The 600 block stands before the 400 block.
constexpr KindRun kPhysicsRuns[] = {{0, 100, 15},  {15, 200, 8},  {23, 300, 3}, {26, 600, 8},
                                    {34, 400, 8},  {42, 500, 11}, {53, 700, 15}};

const QString kSettingsKey = QStringLiteral("settings");

} // namespace

CEduObjectController::CEduObjectController(IEduObjectHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

// The first ten tiles are read from kChemistryHead, the rest from the runs: tile 3 gives 101, tile
// 45 gives 300 + 4 = 304.
int CEduObjectController::chemistryObjectKind(int index)
{
    if (index < 0 || index >= kChemistryTiles)
        return -1;
    if (index < int(kChemistryHead.size()))
        return kChemistryHead[size_t(index)];
    return kindOfRuns(kChemistryRuns, int(std::size(kChemistryRuns)), index);
}

int CEduObjectController::physicsApparatusKind(int index)
{
    if (index < 0 || index >= kPhysicsTiles)
        return -1;
    return kindOfRuns(kPhysicsRuns, int(std::size(kPhysicsRuns)), index);
}

// Only decides what a tile makes and creates nothing, so it needs no host. A bad subject or index
// comes back with road still Nothing, which doInsertEduObject() tests before it opens a document.
CEduObjectController::Insertion CEduObjectController::insertionFor(const QString &subject, int index)
{
    Insertion insertion;
    if (subject == QLatin1String("math")) {
        if (index < 0 || index >= kMathTiles)
            return insertion;
        if (index == 0) {
            insertion.road = Insertion::FormulaEditor;
            insertion.kind = kMathFormula;
            insertion.subKind = -1;
        } else if (index <= int(kMathToolKinds.size())) {
            // Tile 0 is the editor, so tiles 1 to 5 map to entries 0 to 4: tile 1 gives sub-kind
            // 4, tile 5 gives 3.
            insertion.road = Insertion::PageCentre;
            insertion.kind = OT_MATH_TOOL;
            insertion.subKind = kMathToolKinds[size_t(index - 1)];
        } else {
            insertion.road = Insertion::Placement;
            insertion.kind = OT_MATH_FUNCTION;
            // Tile 6 gives sub-kind 0 and the last one, tile 29, gives 23.
            insertion.subKind = index - 6;
        }
    } else if (subject == QLatin1String("physics")) {
        if (index < 0 || index >= kPhysicsTiles)
            return insertion;
        insertion.road = Insertion::Placement;
        insertion.kind = kPhysicsApparatus;
        insertion.subKind = physicsApparatusKind(index);
    } else if (subject == QLatin1String("chemistry")) {
        if (index < 0 || index >= kChemistryTiles)
            return insertion;
        insertion.road = index == 0 ? Insertion::PeriodicTable : Insertion::Placement;
        // Tiles 2, 8 and 9 have object types of their own and keep subKind 0, so their
        // kChemistryHead entries are not used here.
        switch (index) {
        case 0:
            insertion.kind = OT_IMAGE;
            break;
        case 2:
            insertion.kind = OT_CHEMICAL_FORMULA;
            break;
        case 8:
            insertion.kind = OT_FIRE;
            break;
        case 9:
            insertion.kind = OT_CANDLE;
            break;
        default:
            insertion.kind = OT_CHEMICAL;
            insertion.subKind = chemistryObjectKind(index);
            break;
        }
    } else if (subject == QLatin1String("english")) {
        if (index < 0 || index >= kEnglishTiles)
            return insertion;
        insertion.road = Insertion::Placement;
        insertion.kind = kWordCard;
    }
    return insertion;
}

QString CEduObjectController::periodicTablePath(const QString &commonSkinPath)
{
    // Only a leading scheme is taken off: a folder may hold "file:///" in its name.
    return toLocalPath(commonSkinPath) + QStringLiteral("/items/chemistry/periodic_table_of_elements.png");
}

QString CEduObjectController::settingJson(const QString &id, const QString &value)
{
    // Built through QJson so that quotes and backslashes in a value are escaped. Id "a" with value
    // "true" gives {"settings":[{"id":"a","value":"true"}]}, the value staying a string.
    const QJsonObject row{{QStringLiteral("id"), id}, {QStringLiteral("value"), value}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{kSettingsKey, QJsonArray{row}}}).toJson(QJsonDocument::Compact));
}

// ---- insertion ----

QPointF CEduObjectController::takeStoredPos(const QPointF &fallback)
{
    // A drop point is good for one insertion: it is cleared as it is taken, or the next object
    // would land there too. QPointF::isNull() is true for (0, 0), which therefore means that none
    // is stored.
    const QPointF stored = m_host.storedInsertPos();
    if (stored.isNull())
        return fallback;
    m_host.setStoredInsertPos(QPointF());
    return stored;
}

// Shared last step of the insertions other than the periodic table. The given pos yields to a
// stored drop point. Callers release only objects that do not get here; after addObject() they
// leave obj to the page.
void CEduObjectController::place(CKVRootObject *obj, IKvPage *page, const QPointF &pos, const QString &name)
{
    obj->setOtherParams(QStringLiteral("object_name"), name);
    page->clearSelection();
    page->addObject(obj, takeStoredPos(pos), true, true);
}

// Follow-up of the placement road and of insertFormulaObject(); it runs there even when no object
// was made.
void CEduObjectController::afterInsert()
{
    m_host.afterToolChanged(kOpSelect);
    m_host.refreshTextParams();
}

// Returns false when the picture or the page is missing, having released a picture that has no
// page to go to; the caller then tries a chemistry object instead.
bool CEduObjectController::insertPeriodicTable(IFramework *framework, IKvPage *page, const QPointF &placement,
                                               const QString &name)
{
    const QString path = periodicTablePath(m_host.commonSkinPath());
    CKVRootObject *picture = framework ? framework->createImageObject(OT_IMAGE, path, -1, true, nullptr) : nullptr;
    if (!picture || !page) {
        if (picture)
            picture->Release();
        writeLog(QStringLiteral("doInsertEduObject: the periodic table cannot be shown: %1").arg(path));
        return false;
    }
    picture->setOtherParams(QStringLiteral("object_name"), name);
    page->addObject(picture, takeStoredPos(placement), true, true);
    picture->setVisible(true, false);
    emit objectSelectionChanged(QStringLiteral("image"));
    return true;
}

// Runs in a fixed order: select tool, placement point, choice of road, new document if one is due,
// then creation on the page current after that. The formula editor, page-centre and successful
// periodic-table roads return early; the others end in afterInsert().
void CEduObjectController::doInsertEduObject(const QString &subject, int index, const QString &name)
{
    m_host.selectTool();
    IFramework *framework = m_host.adoptFramework();
    if (framework)
        framework->setOperationCode(kOpSelect, true, 0);
    // Taken before a new document could reset the cascade.
    const QPointF placement = m_host.nextInsertPoint();

    Insertion insertion = insertionFor(subject, index);
    if (insertion.road == Insertion::Nothing) {
        // A tile that makes nothing opens no document either; its drop is spent.
        m_host.setDragOpen(false);
        m_host.setStoredInsertPos(QPointF());
        qDebug() << "doInsertEduObject: unknown subject or tile" << subject << index;
        return;
    }
    // The property bag is filled before newDocument(), which builds from it, and the flag is
    // lowered afterwards so that the next insertion does not open another document.
    if (m_host.isDragOpen()) {
        m_host.setDocInfoValue(QStringLiteral("docWidth"), 1280);
        m_host.setDocInfoValue(QStringLiteral("docHeight"), 720);
        m_host.setDocInfoValue(QStringLiteral("docRatio"), 300);
        m_host.setDocInfoValue(QStringLiteral("docBgColor"), QStringLiteral("white"));
        m_host.announceDocInfo();
        m_host.newDocument();
        m_host.setDragOpen(false);
    }

    // Read only now, since newDocument() may have changed the current page.
    IKvPage *page = m_host.currentPage();
    switch (insertion.road) {
    case Insertion::FormulaEditor:
        // Nothing is created yet: insertFormulaObject() makes the object when the editor confirms,
        // and a drop point still stored is used up there.
        if (m_host.offerDialogPage(QStringLiteral("KvEduEqscribeEditor.qml")))
            m_host.showWindowDialog(QStringLiteral("KvEduEqscribeEditor.qml"), QStringLiteral("editType=create"));
        return;
    case Insertion::PageCentre: {
        CKVRootObject *obj = framework ? framework->createObject(insertion.kind, insertion.subKind, true, nullptr) : nullptr;
        if (obj && page)
            place(obj, page, page->getRect().center(), name);
        else if (obj)
            obj->Release();
        return;
    }
    case Insertion::PeriodicTable:
        if (insertPeriodicTable(framework, page, placement, name))
            return;
        // Falls through to the creation below as chemistry object 0, the first entry of
        // kChemistryHead.
        insertion.kind = OT_CHEMICAL;
        insertion.subKind = chemistryObjectKind(0);
        break;
    default:
        break;
    }

    CKVRootObject *obj = framework ? framework->createObject(insertion.kind, insertion.subKind, true, nullptr) : nullptr;
    if (!obj) {
        writeLog(QStringLiteral("doInsertEduObject: objects of type %1 are not available yet").arg(insertion.kind));
        m_host.showToast(m_host.translate(QStringLiteral("IDS_OBJECT_KIND_NOT_AVAILABLE"),
                                          QStringLiteral("This kind of object cannot be inserted yet.")));
    } else if (page) {
        place(obj, page, placement, name);
    } else {
        // Made while no page is current: it would be placed nowhere.
        obj->Release();
    }
    afterInsert();
}

void CEduObjectController::insertFormulaObject(const QString &settingsJson)
{
    IFramework *framework = GetFramework();
    CKVRootObject *obj = framework ? framework->createObject(kMathFormula, -1, true, nullptr) : nullptr;
    IKvPage *page = m_host.currentPage();
    if (obj && page) {
        obj->SetSettingJson(settingsJson, false, false);
        place(obj, page, m_host.nextInsertPoint(),
              m_host.translate(QStringLiteral("IDS_EDUOBJ_MATH_0"), QStringLiteral("Math Formula")));
    } else if (obj) {
        obj->Release();
    }
    afterInsert();
}

// ---- the math editor's files ----

void CEduObjectController::editEqscribeObject()
{
    m_host.showWindowDialog(QStringLiteral("KvEduEqscribeEditor.qml"), QStringLiteral("editType=edit"));
}

void CEduObjectController::exportEqscribeFile()
{
    // A cancelled dialog gives an empty path, and the formula controller is then not even asked
    // for. Only the path is passed on; this method writes no file.
    const QString path = chooseFormulaFile(true);
    if (CKVEduController *formulas = path.isEmpty() ? nullptr : m_host.formulaController())
        formulas->setExportFile(path);
}

QString CEduObjectController::importEqscribeFile()
{
    return chooseFormulaFile(false);
}

QString CEduObjectController::chooseFormulaFile(bool save)
{
    const QString caption = save ? m_host.translate(QStringLiteral("IDS_FILE_SAVE_AS"), QStringLiteral("Save as"))
                                 : m_host.translate(QStringLiteral("IDS_FILE_OPEN"), QStringLiteral("Open"));
    const QString path =
        m_host.chooseFile(save, caption, m_host.appSaveDir(), QStringLiteral("Math ML File (*.mml)"));
    if (!path.isEmpty())
        m_host.setAppSaveDir(path);
    return path;
}

// ---- setting rows ----

void CEduObjectController::setEduObjValue(const QString &id, const QString &value, const QString &tag)
{
    // Routes by tag: "eduobj" rows are sent as settings and announced by objectValueVPUpdate, even
    // when the list has no such row; "motionobj" rows are sent as motion data without that signal.
    // Other tags do nothing.
    CKVRootObject *obj = m_host.selectedObject();
    if (!obj)
        return;
    if (tag == QLatin1String("eduobj")) {
        applyEduObjValue(obj, id, value, m_host.eduObjSettingList(), false);
        emit objectValueVPUpdate(id, value);
        return;
    }
    if (tag != QLatin1String("motionobj"))
        return;
    if (id == QLatin1String("idMotionPlay")) {
        // Only the exact text "true" starts the timer; any other value stops it. The warning holds
        // nothing back: the timer runs and the row is still sent.
        const bool play = value == QLatin1String("true");
        m_host.setMotionTimerRunning(play);
        if (play)
            warnBeforeMotion();
    }
    applyEduObjValue(obj, id, value, m_host.motionSettingList(), true);
}

void CEduObjectController::warnBeforeMotion()
{
    // Looks for the idMotionType row that has a value. Type 0 asks the user to set a type; types 4
    // and 5 need at least one path marked used, so an empty path list warns as well.
    for (const QVariant &row : m_host.motionSettingList()) {
        const QVariantMap item = row.toMap();
        if (item.value(QStringLiteral("id")).toString() != QLatin1String("idMotionType") ||
            !item.contains(QStringLiteral("value")))
            continue;
        // toInt() gives 0 for text that is not a number, which then counts as no type set; "4"
        // gives 4.
        const int type = item.value(QStringLiteral("value")).toInt();
        if (type == 0) {
            emit motionPanelToast(m_host.translate(QStringLiteral("IDS_MOTIONATTRIBUTE_SET_MOTION_TYPE"),
                                                   QStringLiteral("set motion type first")));
        } else if (type == 4 || type == 5) {
            bool used = false;
            for (const QVariant &path : m_host.motionPathList())
                used = used || path.toMap().value(QStringLiteral("used")).toBool();
            if (!used)
                emit motionPanelToast(m_host.translate(QStringLiteral("IDS_MOTIONATTRIBUTE_SET_MOTION_PATH"),
                                                       QStringLiteral("set motion path first")));
        }
    }
}

// Changes the first row with this id in list and sends the value to obj. For a motion row that is
// all; otherwise a row with refreshAfterSet makes the whole settings list be read again from the
// current object.
bool CEduObjectController::applyEduObjValue(CKVRootObject *obj, const QString &id, const QString &value,
                                            QVariantList &list, bool isMotion)
{
    int at = -1;
    for (int i = 0; i < list.size() && at < 0; ++i) {
        if (list.at(i).toMap().value(QStringLiteral("id")) == QVariant(id))
            at = i;
    }
    if (at < 0 || !obj)
        return false;
    QVariantMap item = list.at(at).toMap();
    const bool refresh = item.contains(QStringLiteral("refreshAfterSet")) &&
                         item.value(QStringLiteral("refreshAfterSet")).toBool();
    item.insert(QStringLiteral("value"), value);
    // toMap() returned a copy, so the changed row has to be written back.
    list[at] = item;

    const QString json = settingJson(id, value);
    if (isMotion) {
        obj->setMotionJson(json, false);
        return true;
    }
    obj->SetSettingJson(json, false, true);
    CKVRootObject *current = m_host.currentObject();
    if (!refresh || !current)
        return true;
    QString settings;
    current->GetSettingJson(settings);
    // setEduObjValue() passes the host's settings list in as list, so after the clear the index at
    // no longer points to the row found above.
    QVariantList &rows = m_host.eduObjSettingList();
    rows.clear();
    emit eduObjSettingListChanged();
    SettingsJson::parseRows(settings, rows);
    emit eduObjSettingListChanged();
    // With no rows parsed, value(0) is an invalid QVariant and the panel gets an empty map.
    m_host.feedFormulaPanel(obj->GetType(), rows.value(0).toMap(), obj);
    m_host.tellProgramsSelectionChanged();
    emit objectSelectionChanged(QStringLiteral("eduobjui"));
    return true;
}

void CEduObjectController::doExchangeEduObjValue(const QString &id, const QString &value)
{
    // Holds just the latest answer: each call replaces the list with one row and signals, even
    // when the value is unchanged.
    m_eduObjValue = {QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("value"), value}}};
    emit eduObjValueChanged();
}
