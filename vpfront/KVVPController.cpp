/*
 * Connects the block panel with the programs of a document, kept as JSON text at the selected
 * object or, without a single selection, at the page. A selection change sends the owner's blocks
 * to the panel; edits come back as records, are merged into the text and pushed as undo commands.
 * A drag is tested against an index of the blocks taken when the check starts. A whole run,
 * watched by a timer, and a single script exclude each other. stopVPProgram has to bind the
 * current document before a single script can start.
 */
#include "vpfront/KVVPController.h"

#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "vpfront/ProgramHost.h"
#include "vpfront/VPAnimatedRequests.h"
#include "vpfront/VPBlockData.h"
#include "vpfront/VPDocumentNotices.h"
#include "vpfront/VPOwner.h"
#include "vpfront/VPPainterStyles.h"
#include "vpfront/VPPalette.h"
#include "vpfront/VPProgramJson.h"
#include "vpfront/commands/VPJsonCommand.h"

#include <framework/BlockEngine.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QSet>
#include <QWidget>

#include <cmath>

namespace {

QString translated(const QString &key)
{
    CKVTranslator *translator = CKVTranslator::GetInstance();
    return translator ? translator->getString(key, QString()) : QString();
}

// Objects outside this set get no attribute list, whatever their settings JSON holds.
bool hasAttributes(int type)
{
    static const QSet<int> types{10220, 10210, 10200, 1300, 1400, 11200, 2210, 2220};
    return types.contains(type);
}

} // namespace

namespace {
// How often a whole run looks whether a script is still alive.
constexpr int kRunWatchMs = 100;
} // namespace

CKVVPController::CKVVPController(QObject *parent)
    : QObject(parent)
{
    // Only the interval is set here; startProgram starts the timer, and it stops with the run.
    m_runWatch.setInterval(kRunWatchMs);
    connect(&m_runWatch, &QTimer::timeout, this, &CKVVPController::checkRunEnded);
}

CKVVPController::~CKVVPController() = default;

void CKVVPController::setMainWindow(IProgramHost *window)
{
    m_window = window;
    m_windowWidget = window ? window->windowWidget() : nullptr;
}

// Answers null unless both the host and its widget are set, so callers fetch it at each use and
// test it.
IProgramHost *CKVVPController::window() const
{
    return m_window && m_windowWidget ? m_window : nullptr;
}

// The same flag steers checkBlockPos: while it is true only the stored target is tested again, and
// with false the next move searches all targets.
void CKVVPController::setExistedGrayBlock(bool value)
{
    m_grayBlock = value;
    emit existedGrayBlockChanged();
}

void CKVVPController::setSelectedBlock(const QString &id)
{
    m_selectedBlock = id;
    emit selectedBlockChanged();
}

void CKVVPController::setHardwareMode(bool mode)
{
    if (mode == m_hardwareMode)
        return;
    m_hardwareMode = mode;
    // Refilled before the signal, so whoever reacts to the new mode already finds its categories
    // in the model.
    fillBlockTypeModel();
    emit hardwareModeChanged();
}

IDocument *CKVVPController::currentDocument() const
{
    IFramework *framework = GetFramework();
    return framework ? framework->currentDocument() : nullptr;
}

IKvPage *CKVVPController::currentPage() const
{
    IDocument *document = currentDocument();
    return document ? document->pageAt(document->currentPageIndex()) : nullptr;
}

// Exactly one selected object counts. With none or with two the answer is null, and the methods
// built on it work with the page instead.
CKVRootObject *CKVVPController::currentObject()
{
    IKvPage *page = currentPage();
    if (!page)
        return nullptr;
    const QList<CKVRootObject *> selected = page->selectedObjects();
    return selected.size() == 1 ? selected.first() : nullptr;
}

// Also true when several objects are selected or there is no page at all.
bool CKVVPController::currentObjectIsCanvas()
{
    return !currentObject();
}

QString CKVVPController::ownerProgram()
{
    if (CKVRootObject *object = currentObject())
        return vpjson::programOf(object);
    return vpjson::programOf(currentPage());
}

// Pushes no undo command; edits that the user can take back go through updateBlockData.
void CKVVPController::setOwnerProgram(const QString &text)
{
    if (CKVRootObject *object = currentObject())
        vpjson::setProgram(object, text);
    else
        vpjson::setProgram(currentPage(), text);
}

// ---- selection, roles and attributes ----

QVariantMap CKVVPController::makeAttributeItem(const QVariantMap &entry)
{
    const QString control = entry.value(QStringLiteral("control")).toString();
    // Stays empty for a control not named below, and objectSelectChanged leaves such an entry out.
    QVariantMap item;
    QString opcode;
    // A switch shares the combobox opcode because it is offered as a list of two options.
    if (control == QLatin1String("combobox") || control == QLatin1String("switch"))
        opcode = QStringLiteral("attr_setcombo");
    else if (control == QLatin1String("colorpicker"))
        opcode = QStringLiteral("attr_setcolor");
    else if (control == QLatin1String("input") || control == QLatin1String("slider"))
        opcode = QStringLiteral("attr_setto");
    else
        return item;
    item.insert(QStringLiteral("id"), entry.value(QStringLiteral("id")));
    item.insert(QStringLiteral("title"), translated(entry.value(QStringLiteral("title")).toString()));
    // The value is the position in the no/yes options added below: "true" becomes 1, and anything
    // else, a missing value included, becomes 0.
    if (control == QLatin1String("switch"))
        item.insert(QStringLiteral("value"),
                    entry.value(QStringLiteral("value")).toString() == QLatin1String("true") ? QStringLiteral("1")
                                                                                          : QStringLiteral("0"));
    else
        item.insert(QStringLiteral("value"), entry.value(QStringLiteral("value")));
    item.insert(QStringLiteral("opcode"), opcode);
    if (control == QLatin1String("combobox")) {
        item.insert(QStringLiteral("options"), entry.value(QStringLiteral("options")));
    } else if (control == QLatin1String("switch")) {
        const QVariantMap no{{QStringLiteral("label"), QStringLiteral("IDS_BTN_NO")}};
        const QVariantMap yes{{QStringLiteral("label"), QStringLiteral("IDS_BTN_YES")}};
        item.insert(QStringLiteral("options"), QVariantList{no, yes});
    } else if (control == QLatin1String("input")) {
        // An input gets only those limits that its entry really has. A slider, further down, gets
        // its three keys in any case, with an invalid value for a missing one.
        for (const char *key : {"maxvalue", "minvalue", "validator"}) {
            if (entry.contains(QLatin1String(key)))
                item.insert(QLatin1String(key), entry.value(QLatin1String(key)));
        }
        item.insert(QStringLiteral("datatype"), entry.value(QStringLiteral("datatype")));
    } else if (control == QLatin1String("slider")) {
        for (const char *key : {"maxvalue", "minvalue", "datatype"})
            item.insert(QLatin1String(key), entry.value(QLatin1String(key)));
    }
    return item;
}

void CKVVPController::reportSelectedCentre(int x, int y)
{
    m_hasSelectedCentre = true;
    m_selectedCentre = QPoint(x, y);
    emit objSelectedChanged(x, y);
}

// Rebuilds what the panel shows for the selected object or the page. The attributes and the
// palette categories are brought up to date before the signals go out, so their receivers see one
// consistent state. While m_selectionRefresh is set, updateBlockData pushes no undo command, so a
// rebuild isn't recorded as an edit.
void CKVVPController::objectSelectChanged()
{
    // The panel may ask for another refresh while it rebuilds (initBlockData):
    // the flag holds until the outermost refresh ends.
    const bool outer = m_selectionRefresh;
    m_selectionRefresh = true;
    // A single script doesn't outlive the selection it was started from, so it is stopped before
    // anything is rebuilt.
    if (!m_singleKey.isEmpty()) {
        stopSingleScript();
        if (IProgramHost *w = window())
            w->vpProgramStopped();
    }
    bool showVariables = true;
    m_roleVarList = true;
    m_attributeListShown = false;
    m_attributes.clear();
    QStringList blocks;
    if (CKVRootObject *object = currentObject()) {
        const int type = object->GetType();
        showVariables = !vpjson::isNoProgramType(type);
        if (type == OT_VP_LIST || type == OT_VP_VARIABLE || type == OT_VP_TIMER || type == OT_GROUP)
            m_roleVarList = false;
        if (hasAttributes(type)) {
            QString settings;
            // Settings that are missing, don't parse or have no "settings" key give an empty
            // attribute list, and the category is then hidden like that of a type without
            // attributes.
            if (object->GetSettingJson(settings)) {
                QJsonParseError error;
                const QJsonDocument doc = QJsonDocument::fromJson(settings.toUtf8(), &error);
                if (error.error == QJsonParseError::NoError && doc.object().contains(QStringLiteral("settings"))) {
                    for (const QJsonValue &entry : doc.object().value(QStringLiteral("settings")).toArray()) {
                        const QVariantMap item = makeAttributeItem(entry.toObject().toVariantMap());
                        if (!item.isEmpty())
                            m_attributes << item;
                    }
                }
            }
            m_attributeListShown = !m_attributes.isEmpty();
        }
        blocks = vpjson::blockRecordsOf(object);
    } else if (IKvPage *page = currentPage()) {
        blocks = vpjson::blockRecordsOf(page);
    }
    setBlockTypeShow(QStringLiteral("data"), showVariables);
    setBlockTypeShow(QStringLiteral("attr"), m_attributeListShown);
    emit supportAttributeListChanged();
    emit notifyMsgListChanged(QString(), QString());
    emit switchRoleObject(m_roleVarList, blocks, showVariables);
    emit soundsChanged();
    emit videosChanged();
    // The screen size is written only for an owner with blocks; selecting an empty one leaves the
    // document's program untouched.
    if (!blocks.isEmpty())
        storeScreenSize();
    // A nested call saved true and puts true back; only the outermost one returns the flag to
    // false.
    m_selectionRefresh = outer;
}

// With isGuid the returned list holds GUIDs in place of names, which getRoleIndex relies on.
QStringList CKVVPController::getRoleObjectList(bool isContainSelf, bool isGuid)
{
    IKvPage *page = currentPage();
    if (!page)
        return QStringList();
    QStringList names;
    QStringList guids;
    vpjson::collectRoleNames(page->objects(), isGuid, names, guids);
    if (!isContainSelf) {
        if (CKVRootObject *object = currentObject()) {
            // The object is looked up by GUID and removed at the same position from the names, so
            // both lists have to run in parallel. Removing by name could hit another object of the
            // same name.
            const int i = guids.indexOf(object->getObjectGUID());
            if (i >= 0 && i < names.size())
                names.removeAt(i);
        }
    }
    return names;
}

int CKVVPController::getSelectedRoleObjectCounts()
{
    IKvPage *page = currentPage();
    return page ? page->selectedObjects().size() : 0;
}

// Accepts a name or a GUID. Invisible objects don't count, and of several objects with one name
// the first on the page is taken.
QString CKVVPController::getRoleGuid(const QString &roleName)
{
    IKvPage *page = currentPage();
    if (!page)
        return QString();
    for (CKVRootObject *object : page->objects()) {
        if (!object || !object->isVisible())
            continue;
        const QString guid = object->getObjectGUID();
        if (object->getOtherParams(QStringLiteral("object_name")).toString() == roleName || guid == roleName)
            return guid;
    }
    return QString();
}

// Counts without the current object: with A, B and C on the page and B selected, C has index 1 and
// B itself gives -1.
int CKVVPController::getRoleIndex(const QString &guid)
{
    return getRoleObjectList(false, true).indexOf(guid);
}

QStringList CKVVPController::getRoleModules()
{
    return vpanimated::costumeNames(currentObject());
}

QString CKVVPController::getCurrentObjectGUID()
{
    if (CKVRootObject *object = currentObject())
        return object->getObjectGUID();
    return getCurCanvasGUID();
}

QString CKVVPController::getCurCanvasGUID()
{
    IKvPage *page = currentPage();
    return page ? page->pageGUID() : QString();
}

bool CKVVPController::getCurrentObjectSubTypeIsPage()
{
    CKVRootObject *object = currentObject();
    // The type is tested first, so the kind is asked only of an animated image.
    return object && object->GetType() == OT_ANIMATED_IMAGE && vpanimated::animatedKind(object) == 1;
}

bool CKVVPController::canvasContainsRole(const QString &roleGuid)
{
    IKvPage *page = currentPage();
    if (!page)
        return false;
    return roleGuid == page->pageGUID() || page->objectByGUID(roleGuid);
}

// With an id the answer is the fields of that one block, empty when it isn't found; with an empty
// id it is a map of all blocks by their id.
QVariantMap CKVVPController::getOwnerBlockMap(const QString &id)
{
    QStringList records;
    if (CKVRootObject *object = currentObject())
        records = vpjson::blockRecordsOf(object);
    else if (IKvPage *page = currentPage())
        records = vpjson::blockRecordsOf(page);
    QVariantMap all;
    for (const QString &record : qAsConst(records)) {
        const QVariantMap block = vpjson::parse(record).toVariantMap();
        const QString blockId = block.value(QStringLiteral("id")).toString();
        if (!id.isEmpty()) {
            if (blockId == id)
                return block;
        } else {
            // Records that share an id overwrite each other here, so the last one stays, while a
            // search by id returns the first.
            all.insert(blockId, block);
        }
    }
    return id.isEmpty() ? all : QVariantMap();
}

namespace {

// Handed to the vppainter functions as their source of rows; without application settings they get
// an empty list.
QVariantList settingRows(const QString &type, const QString &key, bool erase)
{
    CKVAppSetting *settings = CKVAppSetting::GetInstance();
    return settings ? settings->get_painter_param(type, key, erase) : QVariantList();
}

} // namespace

QVariantList CKVVPController::getPainterParams(const QString &type, const QString &key, bool erase)
{
    return vppainter::painterParams(settingRows, type, key, erase);
}

QVariantMap CKVVPController::getCurrPainterStyleName(int catagoryIndex, int itemIndex)
{
    return vppainter::styleAt(settingRows, catagoryIndex, itemIndex);
}

QVariantMap CKVVPController::getPainterIndexByKppFilePath(const QString &filePath)
{
    return vppainter::indexOfFile(settingRows, filePath);
}

// ---- block data ----

void CKVVPController::updateBlockData(const QVariantList &modifyBlocks, const QStringList &deleteBlocks,
                                      bool refresh, bool isPaste)
{
    IDocument *document = currentDocument();
    // Comes before the page test, so the document hears of a timer block even when there is no
    // page to edit.
    if (document && vpblocks::hasTimerBlock(modifyBlocks))
        vpnotices::timerBlockAdded(document);
    IKvPage *page = currentPage();
    if (!page)
        return;
    CKVRootObject *object = currentObject();
    const vpowner::Ref owner = object ? vpowner::of(document, page, object) : vpowner::of(document, page);
    const QString key = isPaste ? QStringLiteral("IDS_VP_PASTE_TIPS") : QStringLiteral("IDS_VP_CODE_EDITING");
    // Read before the merge: the undo command needs the complete old text beside the new one.
    const QString oldText = object ? vpjson::programOf(object) : vpjson::programOf(page);
    QStringList deletedDefinitions;
    QString newText = vpblocks::mergeBlockRecords(oldText, modifyBlocks, deleteBlocks, object, &deletedDefinitions);
    // The calls of deleted procedures are adjusted in the same text, so one undo step covers both
    // the definition and its calls.
    if (!deletedDefinitions.isEmpty())
        vpblocks::syncProcedureCalls(newText, deletedDefinitions);
    // A pasted program may come from another owner and is adapted to this one, as initBlockData
    // does on the first showing.
    if (isPaste && !newText.isEmpty())
        newText = adaptProgramToOwner(newText);
    bool made = false;
    if (!newText.isEmpty()) {
        made = true;
        // An edit with refresh set, or outside a drag check, becomes an undo command, unless the
        // panel is just being rebuilt. During a drag check without refresh nothing is pushed, and
        // only the index for the hit tests follows the new text.
        if (refresh || !m_checking) {
            if (!m_selectionRefresh) {
                CWbUndoCmd *command = object
                    ? static_cast<CWbUndoCmd *>(new CVPJsonCommand<CKVRootObject>(owner, newText, oldText))
                    : static_cast<CWbUndoCmd *>(new CVPJsonCommand<IKvPage>(owner, newText, oldText));
                command->setText(key);
                CUndoRedo::GetInstance()->push(command);
            }
        } else {
            rebuildBlockIndex(newText);
        }
    }
    // Deleting a definition may have altered other blocks of the program, so the panel gets all
    // records again.
    if (!deletedDefinitions.isEmpty())
        objectSelectChanged();
    if (refresh && made && !m_selectionRefresh) {
        if (IProgramHost *w = window())
            w->setCurrentModify(true);
    }
}

// The positions are written straight into the owner's program, so moving blocks about adds no undo
// step here.
void CKVVPController::updateBlocksCoordinate(const QVariantList &blocks)
{
    if (!currentPage())
        return;
    setOwnerProgram(vpblocks::applyBlockCoordinates(ownerProgram(), blocks));
}

void CKVVPController::initBlockData(const QVariantList &modifyBlocks)
{
    // The check also records the owner, so the second call for it ends here. That stops a loop,
    // since objectSelectChanged below may make the panel call again.
    if (checkObjectLoaded())
        return;
    if (!currentPage())
        return;
    // Shown for the first time in this document: adapted to its owner.
    const QString text = adaptProgramToOwner(vpblocks::mergeBlockGeometry(ownerProgram(), modifyBlocks));
    if (text.isEmpty())
        return;
    setOwnerProgram(text);
    objectSelectChanged();
}

// The geometry of every block is worked out once, so a drag doesn't derive it at each move. Both
// containers must be renewed together, because checkBlockPos finds a target in one and its record
// in the other by the same key.
void CKVVPController::rebuildBlockIndex(const QString &text)
{
    m_blockIndex = vpblocks::blockIndex(text);
    m_targets.clear();
    m_targets.reserve(m_blockIndex.size());
    for (auto it = m_blockIndex.cbegin(); it != m_blockIndex.cend(); ++it)
        m_targets.append(qMakePair(it.key(), vpdrop::targetOf(it.value())));
}

// ---- drop and position check ----

vpdrop::DropMetrics CKVVPController::dropMetrics() const
{
    // The ratios are read once for the process.
    static const QPair<double, double> ratios = [] {
        CKVAppSetting *settings = CKVAppSetting::GetInstance();
        return settings ? qMakePair(double(settings->getObjectWidthRatio()), double(settings->getObjectHeightRatio()))
                        : qMakePair(1.0, 1.0);
    }();
    vpdrop::DropMetrics metrics;
    metrics.widthRatio = ratios.first;
    metrics.heightRatio = ratios.second;
    // Unlike the ratios this is taken anew at each call, so a resized drop area counts at the next
    // move.
    metrics.dropAreaHeight = m_dropAreaHeight;
    return metrics;
}

// Has to come before checkBlockPos, which does nothing without it. The index is a snapshot; while
// the check runs, updateBlockData without refresh renews it.
void CKVVPController::startCheckBlockPos()
{
    m_checking = true;
    rebuildBlockIndex(currentDocument() ? ownerProgram() : QString());
}

// A found target is kept, so blockDrop still works after the check was stopped.
void CKVVPController::stopCheckBlockPos()
{
    m_checking = false;
}

void CKVVPController::resetBlockCheck()
{
    // Sent before the clearing, since the id of the block that loses its mark is read from
    // m_target; code -1 stands for no hit.
    emit notifyBlockHit(m_target.value(QStringLiteral("id")).toString(), QVariant(), -1);
    m_grayBlock = false;
    m_target.clear();
    m_targetBlock = vpdrop::TargetBlock();
    m_lastBlock.clear();
    m_collision = -1;
}

// Works in two states. Without a hit all targets are searched; once there is one, only that target
// is tested again until its code changes or another stack is dragged.
void CKVVPController::checkBlockPos(const QVariant &dragObj, const QStringList &srcGuids, int blockType,
                                    double x, double y, double w, double h, bool isContainer,
                                    double embraceTopHeight, const QString &lastBlockGuid)
{
    if (!m_checking || srcGuids.isEmpty())
        return;
    vpdrop::DraggedStack drag;
    drag.blockType = blockType;
    drag.x = x;
    drag.y = y;
    drag.w = w;
    drag.h = h;
    drag.isContainer = isContainer;
    drag.embraceTopHeight = embraceTopHeight;
    const vpdrop::DropMetrics metrics = dropMetrics();
    if (m_grayBlock) {
        if (srcGuids.first() == m_dragSource) {
            // As long as the code stays the same nothing is emitted. If it was 2 and is now -1, or
            // another hit code, the hit is dropped, and the new search begins only with the next
            // move because of the return below.
            if (vpdrop::evaluateAttach(drag, m_targetBlock, vpdrop::lastTypeOf(m_lastBlock), metrics) != m_collision)
                resetBlockCheck();
        } else {
            resetBlockCheck();
        }
        return;
    }
    // The dragged blocks are no candidates; the stack's last block is kept
    // for the closing-type tests.
    QVariantMap last;
    // A last block that isn't among the dragged ones is ignored, and lastTypeOf then gets an empty
    // record.
    if (srcGuids.contains(lastBlockGuid))
        last = m_blockIndex.value(lastBlockGuid);
    const int lastType = vpdrop::lastTypeOf(last);
    for (const QPair<QString, vpdrop::TargetBlock> &candidate : qAsConst(m_targets)) {
        // Without this test the stack could attach to one of its own blocks, which are still in
        // the index.
        if (!candidate.second.buckBlock || srcGuids.contains(candidate.first))
            continue;
        const int code = vpdrop::evaluateAttach(drag, candidate.second, lastType, metrics);
        // The first target with a code of 0 or more wins, in the order of the index; distances of
        // several possible targets aren't compared.
        if (code < 0)
            continue;
        const QVariantMap record = m_blockIndex.value(candidate.first);
        // All inputs of the test are stored with the hit, so the next move can repeat it and
        // blockDrop can report it.
        m_grayBlock = true;
        m_target = record;
        m_targetBlock = candidate.second;
        m_lastBlock = last;
        m_dragSource = srcGuids.first();
        m_collision = code;
        emit notifyBlockHit(record.value(QStringLiteral("id")).toString(), dragObj, code);
        return;
    }
}

// Reports the hit that the last check left; without one m_collision is -1 and the drop goes
// unreported. The hit itself stays until resetBlockCheck.
void CKVVPController::blockDrop(const QVariant &block)
{
    if (m_collision >= 0)
        emit notifyBlockDrop(m_target.value(QStringLiteral("id")).toString(), block, m_collision);
}

// Asks and records in one step: the first call for an owner answers false, the next one true.
// Without a key nothing is recorded.
bool CKVVPController::checkObjectLoaded(const QString &pageGuid)
{
    const QString key = pageGuid.isEmpty() ? getCurrentObjectGUID() : pageGuid;
    if (key.isEmpty())
        return false;
    IDocument *document = currentDocument();
    const QString documentGuid = document ? document->getGuid() : QString();
    // The pair of key and document counts, so the same GUID in two documents is treated as two
    // owners.
    if (m_loaded.contains(key, documentGuid))
        return true;
    m_loaded.insert(key, documentGuid);
    return false;
}

// ---- palette ----

void CKVVPController::initBlockTypeModel(QQmlContext *context)
{
    if (!context)
        return;
    // The roles must be known before rows are added. The context gets only a pointer to a member
    // and doesn't own it, so this controller has to outlive its use in QML.
    m_blockTypes.initRoles(QStringLiteral("block_type,title,icon_source,checked,show"));
    context->setContextProperty(QStringLiteral("blockTypeModel"), &m_blockTypes);
    fillBlockTypeModel();
}

void CKVVPController::fillBlockTypeModel()
{
    m_blockTypes.clear();
    for (const QVariant &value : vppalette::categories(m_hardwareMode)) {
        QVariantMap row = value.toMap();
        const QString type = row.value(QStringLiteral("block_type")).toString();
        // Only the first row is added to an empty model, so exactly that one starts as checked.
        // All rows start as shown, and objectSelectChanged hides some of them later.
        row.insert(QStringLiteral("checked"), m_blockTypes.length() == 0);
        row.insert(QStringLiteral("show"), true);
        row.insert(QStringLiteral("title"), type == QLatin1String("uno")
                                                ? QStringLiteral("Arduino")
                                                : translated(row.value(QStringLiteral("title")).toString()));
        m_blockTypes.append(row);
    }
    m_blockTypes.updateAll();
}

void CKVVPController::setBlockTypeShow(const QString &block_type, bool show)
{
    const int row = m_blockTypes.findIndex(QStringLiteral("block_type"), block_type);
    if (row < 0)
        return;
    // A copy of the row, so the change takes effect only when modifyItem writes it back.
    QVariantMap item = m_blockTypes.get(row);
    item.insert(QStringLiteral("show"), show);
    m_blockTypes.modifyItem(row, item);
    m_blockTypes.update(row);
}

void CKVVPController::setCurrBlockType(const QString &block_type)
{
    for (int row = 0; row < m_blockTypes.length(); ++row) {
        QVariantMap item = m_blockTypes.get(row);
        // A hidden category can't be checked: naming one, or one that doesn't exist, leaves no row
        // checked.
        item.insert(QStringLiteral("checked"), item.value(QStringLiteral("show")).toBool()
                                                   && item.value(QStringLiteral("block_type")).toString() == block_type);
        m_blockTypes.modifyItem(row, item);
    }
    m_blockTypes.updateAll();
}

QVariantList CKVVPController::paletteRows()
{
    vppalette::OwnerContext owner;
    CKVRootObject *object = currentObject();
    owner.ownerIsObject = object;
    owner.subTypeIsPage = getCurrentObjectSubTypeIsPage();
    IDocument *document = currentDocument();
    // Pages count from 1 here while the document counts from 0; without a document page 1 is
    // assumed.
    owner.pageNumber = document ? document->currentPageIndex() + 1 : 1;
    const QString ownerText = object ? vpjson::programOf(object) : vpjson::programOf(currentPage());
    const QString documentText = vpjson::programOf(document);
    // The last argument chooses variables (true) or lists (false). Global names come from the
    // document's program, the role's own from its owner.
    owner.hasGlobalVariables = !vpjson::scopeNames(documentText, true, true).isEmpty();
    owner.hasRoleVariables = !vpjson::scopeNames(ownerText, false, true).isEmpty();
    owner.hasGlobalLists = !vpjson::scopeNames(documentText, true, false).isEmpty();
    owner.hasRoleLists = !vpjson::scopeNames(ownerText, false, false).isEmpty();
    QVariantList rows;
    for (const QVariant &value : vppalette::paletteRows(m_hardwareMode)) {
        QVariantMap row = value.toMap();
        // Hidden rows stay in the list with show set to false, so each row keeps its position.
        row.insert(QStringLiteral("show"), vppalette::isRowShown(row, owner));
        rows << row;
    }
    return rows;
}

// ---- running ----

void CKVVPController::sendRun(IDocument *document, int code, const QString &pageGuid,
                              const QString &objectGuid, const QString &trackGuid, QVariant *value)
{
    // Without a document nothing is sent and the caller's value stays as it was. Of the answers
    // only the result is passed on; text and flag are dropped.
    if (!document)
        return;
    QString text;
    bool flag = false;
    QVariant result;
    document->runProgram(code, pageGuid, objectGuid, trackGuid, text, flag, result);
    if (value)
        *value = result;
}

// Doesn't tell the window that the program stopped; callers do that themselves where no new run
// follows at once.
void CKVVPController::stopSingleScript()
{
    // The key, the page and the object are taken and cleared before the request goes out, so code
    // that runs during the stop already finds no single script.
    const QString key = m_singleKey;
    m_singleKey.clear();
    // An empty page means that the script's owner was deleted meanwhile; there is nothing left to
    // address, and only the state is cleared.
    if (!m_singlePage.isEmpty()) {
        const QString page = std::exchange(m_singlePage, QString());
        const QString object = std::exchange(m_singleObject, QString());
        sendRun(vpowner::findDocument(m_singleDocument), PROGRAM_RUN_STOP, page, object, key);
    }
    emit vpRunningChanged();
}

void CKVVPController::startProgram()
{
    // Makes room for the whole run: the two kinds of run don't go on side by side, and
    // startSingleProgram refuses while this one lasts.
    if (!m_singleKey.isEmpty())
        stopSingleScript();
    m_totalRunning = true;
    emit vpRunningChanged();
    emit vpTotalRunningChanged();
    if (IDocument *document = currentDocument()) {
        if (IProgramHost *w = window())
            w->vpProgramStarted();
        sendRun(document, PROGRAM_RUN_ALL, QString(), QString(), QString());
        // Started last, so the watch doesn't ask about a run that hasn't been sent yet.
        m_runWatch.start();
    }
}

void CKVVPController::checkRunEnded()
{
    if (!m_totalRunning) {
        m_runWatch.stop();
        return;
    }
    IDocument *document = currentDocument();
    // The timer goes on, and the question is put again at the next tick once there is a document.
    if (!document)
        return;
    QString text;
    // Set to true beforehand, so a document that leaves the flag alone counts as still running and
    // the run isn't ended by mistake.
    bool live = true;
    QVariant value;
    document->runProgram(PROGRAM_RUN_ASK_LIVE, QString(), QString(), QString(), text, live, value);
    if (live)
        return;
    // Nothing runs any more and nothing can start by itself: the run is over,
    // and what the scripts did stays as they left it.
    m_runWatch.stop();
    // The flag falls before the signals and the request, so a handler that asks for the state
    // already sees the run as over.
    m_totalRunning = false;
    emit vpRunningChanged();
    emit vpTotalRunningChanged();
    sendRun(document, PROGRAM_RUN_ENDED, QString(), QString(), QString());
    if (IProgramHost *w = window())
        w->vpProgramStopped();
}

void CKVVPController::stopProgram()
{
    // The watch goes first; otherwise a later tick would look after a run that was ended here.
    m_runWatch.stop();
    m_totalRunning = false;
    emit vpRunningChanged();
    emit vpTotalRunningChanged();
    sendRun(currentDocument(), PROGRAM_RUN_STOP, QString(), QString(), QString());
    if (IProgramHost *w = window())
        w->vpProgramStopped();
}

// Works as a switch: the id of a script that isn't running starts it, and the same id again stops
// it. Blocks in the palette (isSource) and calls during a whole run are turned away.
QVariant CKVVPController::startSingleProgram(const QVariant &blockData, bool isSource)
{
    IDocument *document = vpowner::findDocument(m_singleDocument);
    if (isSource || m_totalRunning || !document || blockData.isNull() || !blockData.isValid())
        return QVariant();
    const QString key = blockData.toString();
    // Compared before stopSingleScript, which clears the key.
    const bool same = key == m_singleKey;
    if (!m_singleKey.isEmpty())
        stopSingleScript();
    if (same) {
        if (IProgramHost *w = window())
            w->vpProgramStopped();
        if (!currentObject())
            objectSelectChanged();
        return QVariant();
    }
    IKvPage *page = document->pageAt(document->currentPageIndex());
    if (!page)
        return QVariant();
    IProgramHost *w = window();
    CKVRootObject *object = w ? w->getSelectedObject() : nullptr;
    // Set before the request, so runningSingleProgram gives the right answer even while the script
    // is being started.
    m_singleKey = key;
    m_singlePage = page->pageGUID();
    m_singleObject = object ? object->getObjectGUID() : QString();
    if (w)
        w->vpProgramStarted();
    QVariant value;
    // Without a selected object the script belongs to the page, and the request code is chosen
    // accordingly; the block id says which script is meant.
    sendRun(document, m_singleObject.isEmpty() ? PROGRAM_RUN_PAGE_SCRIPT : PROGRAM_RUN_OBJECT_SCRIPT,
            m_singlePage, m_singleObject, key, &value);
    emit vpRunningChanged();
    return value;
}

// A palette block passes its whole record and any other block just its id, so a record with id
// "b7" and the string "b7" compare equal. An empty key means that nothing runs.
bool CKVVPController::runningSingleProgram(const QVariant &blockData, bool isSource)
{
    const QString key = isSource ? blockData.toMap().value(QStringLiteral("id")).toString() : blockData.toString();
    return !m_singleKey.isEmpty() && m_singleKey == key;
}

void CKVVPController::stopRunningSingleProgram()
{
    if (m_totalRunning || !vpowner::findDocument(m_singleDocument) || m_singleKey.isEmpty())
        return;
    stopSingleScript();
    if (IProgramHost *w = window())
        w->vpProgramStopped();
}

// Looks for the document noted in m_singleDocument, not the current one, so a run is still stopped
// in its own document after the user has switched to another.
void CKVVPController::stopBoundDocument()
{
    IDocument *document = vpowner::findDocument(m_singleDocument);
    if (!document)
        return;
    // At most one of the two branches has work to do, since a whole run and a single script
    // exclude each other.
    if (m_totalRunning) {
        m_runWatch.stop();
        m_totalRunning = false;
        emit vpRunningChanged();
        emit vpTotalRunningChanged();
        sendRun(document, PROGRAM_RUN_STOP, QString(), QString(), QString());
        if (IProgramHost *w = window())
            w->vpProgramStopped();
    } else if (!m_singleKey.isEmpty()) {
        stopSingleScript();
        if (IProgramHost *w = window())
            w->vpProgramStopped();
    }
}

// The stop comes before the binding to the current document; the other way round it would go to
// the new document and leave the old one running.
void CKVVPController::stopVPProgram(bool store)
{
    stopBoundDocument();
    if (store)
        storeScreenSize();
    IDocument *document = currentDocument();
    m_singleDocument = document ? document->getGuid() : QString();
}

void CKVVPController::deleteDocument(IDocument *document)
{
    if (!document)
        return;
    const QString guid = document->getGuid();
    // Documents without a GUID are left out, since an empty one would equal the unbound state.
    if (!guid.isEmpty() && guid == m_singleDocument) {
        // Needs the binding that the next line clears, and a document that can still be found by
        // its GUID.
        stopBoundDocument();
        m_singleDocument.clear();
    }
    // Forgets the owners shown in this document, so they are adapted again if it is opened once
    // more. erase returns the next entry, hence no step in that case.
    for (auto it = m_loaded.begin(); it != m_loaded.end();) {
        if (it.value() == guid)
            it = m_loaded.erase(it);
        else
            ++it;
    }
}

void CKVVPController::switchPage()
{
    // The signal carries the page number from 1, and goes out before the panel is filled with the
    // new page's blocks.
    if (IDocument *document = currentDocument())
        emit notifySwitchPage(document->currentPageIndex() + 1);
    objectSelectChanged();
}

void CKVVPController::storeScreenSize()
{
    IDocument *document = currentDocument();
    if (!document)
        return;
    // The whole program is parsed and written back, so its other keys survive. Without settings 0
    // is stored, which screenRatioFor later takes as no size.
    QJsonObject program = vpjson::parse(vpjson::programOf(document));
    CKVAppSetting *settings = CKVAppSetting::GetInstance();
    program.insert(QStringLiteral("screen_width"), settings ? settings->getScreenWidth() : 0);
    program.insert(QStringLiteral("screen_height"), settings ? settings->getScreenHeight() : 0);
    vpjson::setProgram(document, vpjson::compact(program));
}

// Gives the current size divided by the stored one: a program stored at a width of 1280 and opened
// at 1920 has a wratio of 1.5.
QVariantMap CKVVPController::screenRatioFor(const QString &documentProgram, int currentWidth, int currentHeight)
{
    QVariantMap ratio{{QStringLiteral("wratio"), 1.0}, {QStringLiteral("hratio"), 1.0}};
    if (documentProgram.isEmpty())
        return ratio;
    const QJsonObject program = vpjson::parse(documentProgram);
    if (program.isEmpty())
        return ratio;
    // A stored size that is missing, not a number or not above 0 keeps the ratio 1.
    auto one = [&program](const char *key, int current) {
        const QJsonValue stored = program.value(QLatin1String(key));
        if (!stored.isDouble() || !std::isfinite(stored.toDouble()) || current <= 0)
            return 1.0;
        // The fraction is cut off before the test, so a stored 0.5 becomes 0 and leaves the ratio
        // at 1 instead of dividing by it.
        const double size = std::trunc(stored.toDouble());
        return size > 0 ? double(current) / size : 1.0;
    };
    ratio.insert(QStringLiteral("wratio"), one("screen_width", currentWidth));
    ratio.insert(QStringLiteral("hratio"), one("screen_height", currentHeight));
    return ratio;
}

QVariantMap CKVVPController::screenRatio()
{
    IDocument *document = currentDocument();
    if (!document)
        return screenRatioFor(QString(), 0, 0);
    CKVAppSetting *settings = CKVAppSetting::GetInstance();
    return screenRatioFor(vpjson::programOf(document), settings ? settings->getScreenWidth() : 0,
                          settings ? settings->getScreenHeight() : 0);
}

// Has to run while the objects still live, because their GUIDs and programs are read here.
void CKVVPController::deleteBindings(const QList<CKVRootObject *> &objects)
{
    IDocument *document = currentDocument();
    if (!document)
        return;
    // Nothing here goes on the undo stack (the media menus are cleared
    // directly), so no undo group is opened: an empty one would leave a step
    // that undoes nothing.
    QStringList sounds;
    QStringList videos;
    for (CKVRootObject *object : objects) {
        if (!object)
            continue;
        const QString guid = object->getObjectGUID();
        const QString text = vpjson::programOf(object);
        // The false in these notices marks the owner as an object; deletePage passes true for a
        // page.
        for (const QString &name : vpjson::scopeNames(text, true, true).keys())
            vpnotices::variableRemoved(document, name, false, guid);
        for (const QString &name : vpjson::scopeNames(text, true, false).keys())
            vpnotices::listRemoved(document, name, false, guid);
        if (object->GetType() == OT_SOUND)
            sounds << guid;
        else if (object->GetType() == OT_VIDEO)
            videos << guid;
        // The script that runs alone on this object has lost its owner.
        if (guid == m_singleObject && !m_singleObject.isEmpty()) {
            // The key stays, so the script still counts as running until stopSingleScript, which
            // then sends no request because the page is empty.
            m_singleObject.clear();
            m_singlePage.clear();
        }
    }
    // Called once after the loop, so each program on the page is parsed and written at most once
    // however many media were deleted.
    clearMediaMenus(sounds, videos);
}

void CKVVPController::clearMediaMenus(const QStringList &soundGuids, const QStringList &videoGuids)
{
    if (soundGuids.isEmpty() && videoGuids.isEmpty())
        return;
    IKvPage *page = currentPage();
    if (!page)
        return;
    for (CKVRootObject *object : page->objects()) {
        if (!object || !object->isVisible())
            continue;
        const int type = object->GetType();
        // The range test depends on the values from OT_BUBBLE to OT_VP_TIMER staying together; a
        // new type placed between them would be skipped as well.
        if (type == OT_SOUND || type == OT_VIDEO || (type >= OT_BUBBLE && type <= OT_VP_TIMER))
            continue;
        const QString text = vpjson::programOf(object);
        if (text.isEmpty())
            continue;
        QJsonObject program = vpjson::parse(text);
        if (!program.contains(QStringLiteral("blocks")))
            continue;
        QJsonArray blocks = program.value(QStringLiteral("blocks")).toArray();
        bool changed = false;
        for (int i = 0; i < blocks.size(); ++i) {
            QJsonObject block = blocks.at(i).toObject();
            if (!block.contains(QStringLiteral("fields")))
                continue;
            QJsonObject fields = block.value(QStringLiteral("fields")).toObject();
            QString menu;
            const QStringList *guids = nullptr;
            // A block with both menus is treated as a sound block only. If just videos were
            // deleted, the sound list is empty and matches nothing.
            if (fields.contains(QStringLiteral("SOUND_MENU"))) {
                menu = QStringLiteral("SOUND_MENU");
                guids = &soundGuids;
            } else if (fields.contains(QStringLiteral("VIDEO_MENU"))) {
                menu = QStringLiteral("VIDEO_MENU");
                guids = &videoGuids;
            } else {
                continue;
            }
            QJsonObject field = fields.value(menu).toObject();
            if (!guids->contains(field.value(QStringLiteral("value")).toVariant().toString()))
                continue;
            // Values taken from a QJsonObject or QJsonArray are copies, so the change is put back
            // level by level: field, fields, block, blocks and finally the program.
            field.insert(QStringLiteral("value"), QString());
            fields.insert(menu, field);
            block.insert(QStringLiteral("fields"), fields);
            blocks.replace(i, block);
            changed = true;
        }
        // A program without a matching menu isn't written again.
        if (!changed)
            continue;
        program.insert(QStringLiteral("blocks"), blocks);
        vpjson::setProgram(object, vpjson::compact(program));
    }
}

void CKVVPController::deletePage(IKvPage *page)
{
    if (!page)
        return;
    const QString guid = page->pageGUID();
    // The script that runs alone on this page has lost its owner.
    if (guid == m_singlePage) {
        // Also matches a script of an object on this page. It comes before the document test, so
        // the state is cleared even without a current document.
        m_singlePage.clear();
        m_singleObject.clear();
    }
    IDocument *document = currentDocument();
    if (!document)
        return;
    // The page's program names its variables and lists, so this has to run before the page is
    // gone.
    const QString text = vpjson::programOf(page);
    for (const QString &name : vpjson::scopeNames(text, true, true).keys())
        vpnotices::variableRemoved(document, name, true, guid);
    for (const QString &name : vpjson::scopeNames(text, true, false).keys())
        vpnotices::listRemoved(document, name, true, guid);
}
