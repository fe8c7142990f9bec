#pragma once

#include "ui/ObjectListModel.h"
#include "vpfront/VPDropCheck.h"

#include <QMap>
#include <QMultiMap>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

class CKVRootObject;
class IDocument;
class IKvPage;
class IProgramHost;
class QDialog;
class QQmlContext;
class QWidget;

// The visual-programming panel's controller ("vpController" in QML). It keeps
// the panel's run and selection state, reads and writes the program JSON of the
// current owner (the single selected object of the current page, else the page;
// the document for global variables and lists) with undo, works out where a
// dragged block attaches, fills the palette's category model, and starts and
// stops programs through the document's run command.
//
// Owners that live across event-loop turns (the script that runs alone, the
// loaded-program record) are kept by GUID and looked up when used.
class CKVVPController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool vpRunning READ vpRunning NOTIFY vpRunningChanged)
    Q_PROPERTY(bool vpTotalRunning READ vpTotalRunning NOTIFY vpTotalRunningChanged)
    Q_PROPERTY(bool existedGrayBlock READ existedGrayBlock WRITE setExistedGrayBlock NOTIFY existedGrayBlockChanged)
    Q_PROPERTY(QVariant codeEditArea READ codeEditArea WRITE setCodeEditArea)
    Q_PROPERTY(QVariant controlGroupArea READ controlGroupArea WRITE setControlGroupArea)
    Q_PROPERTY(QVariant codeMoveArea READ codeMoveArea WRITE setCodeMoveArea)
    Q_PROPERTY(bool supportRoleVarList READ supportRoleVarList NOTIFY supportRoleVarListChanged)
    Q_PROPERTY(QString selectedBlock READ selectedBlock WRITE setSelectedBlock NOTIFY selectedBlockChanged)
    Q_PROPERTY(bool supportAttributeList READ supportAttributeList NOTIFY supportAttributeListChanged)
    Q_PROPERTY(bool hardwareMode READ hardwareMode WRITE setHardwareMode NOTIFY hardwareModeChanged)

public:
    explicit CKVVPController(QObject *parent = nullptr);
    ~CKVVPController() override;

    // The window the run state and the modified mark are reported to.
    void setMainWindow(IProgramHost *window);

    bool vpRunning() const { return m_totalRunning || !m_singleKey.isEmpty(); }
    bool vpTotalRunning() const { return m_totalRunning; }
    bool existedGrayBlock() const { return m_grayBlock; }
    void setExistedGrayBlock(bool value);
    QVariant codeEditArea() const { return m_codeEditArea; }
    void setCodeEditArea(const QVariant &area) { m_codeEditArea = area; }
    QVariant controlGroupArea() const { return m_controlGroupArea; }
    void setControlGroupArea(const QVariant &area) { m_controlGroupArea = area; }
    QVariant codeMoveArea() const { return m_codeMoveArea; }
    void setCodeMoveArea(const QVariant &area) { m_codeMoveArea = area; }
    bool supportRoleVarList() const { return m_roleVarList; }
    QString selectedBlock() const { return m_selectedBlock; }
    void setSelectedBlock(const QString &id);
    bool supportAttributeList() const { return m_attributeListShown; }
    bool hardwareMode() const { return m_hardwareMode; }
    void setHardwareMode(bool mode);

    // What the window asks: the whole program runs / the block whose script
    // runs alone ("" when none).
    bool isRunning() const { return m_totalRunning; }
    QString currentProgramName() const { return m_singleKey; }

    // ---- selection, roles and attributes ----
    Q_INVOKABLE void objectSelectChanged();
    // The canvas's report of the selected object's centre: kept, and passed
    // on as objSelectedChanged. The panel reads the last one when it is made
    // after the report (null before any).
    void reportSelectedCentre(int x, int y);
    Q_INVOKABLE QVariant selectedCentre() const { return m_hasSelectedCentre ? QVariant(m_selectedCentre) : QVariant(); }
    Q_INVOKABLE QVariantList getAttributeList() const { return m_attributes; }
    Q_INVOKABLE QStringList getRoleObjectList(bool isContainSelf = true, bool isGuid = false);
    Q_INVOKABLE int getSelectedRoleObjectCounts();
    Q_INVOKABLE QString getRoleGuid(const QString &roleName);
    Q_INVOKABLE int getRoleIndex(const QString &guid);
    Q_INVOKABLE QStringList getRoleModules();
    Q_INVOKABLE QString getCurrentObjectGUID();
    Q_INVOKABLE QString getCurCanvasGUID();
    Q_INVOKABLE bool currentObjectIsCanvas();
    Q_INVOKABLE bool getCurrentObjectSubTypeIsPage();
    Q_INVOKABLE bool canvasContainsRole(const QString &roleGuid);
    QVariantMap getOwnerBlockMap(const QString &id);
    // The pen blocks' brush-style menus.
    Q_INVOKABLE QVariantList getPainterParams(const QString &type, const QString &key, bool erase);
    Q_INVOKABLE QVariantMap getCurrPainterStyleName(int catagoryIndex, int itemIndex);
    Q_INVOKABLE QVariantMap getPainterIndexByKppFilePath(const QString &filePath);
    // The single selected object of the current page; null with none or several.
    CKVRootObject *currentObject();
    // A settings entry of a teaching object as an attribute block (empty when unusable).
    static QVariantMap makeAttributeItem(const QVariantMap &entry);

    // ---- block data ----
    Q_INVOKABLE void initBlockData(const QVariantList &modifyBlocks);
    Q_INVOKABLE void updateBlockData(const QVariantList &modifyBlocks, const QStringList &deleteBlocks,
                                     bool refresh, bool isPaste = false);
    Q_INVOKABLE void updateBlocksCoordinate(const QVariantList &blocks);
    void rebuildBlockIndex(const QString &text);
    const QMap<QString, QVariantMap> &blockIndex() const { return m_blockIndex; }

    // ---- drop and position check ----
    Q_INVOKABLE void startCheckBlockPos();
    Q_INVOKABLE void stopCheckBlockPos();
    Q_INVOKABLE void resetBlockCheck();
    Q_INVOKABLE void checkBlockPos(const QVariant &dragObj, const QStringList &srcGuids, int blockType,
                                   double x, double y, double w, double h, bool isContainer,
                                   double embraceTopHeight, const QString &lastBlockGuid);
    Q_INVOKABLE int getCollOriection() const { return m_collision; }
    Q_INVOKABLE void blockDrop(const QVariant &block);
    Q_INVOKABLE void setDropAreaHeight(double h) { m_dropAreaHeight = h; }
    double dropAreaHeight() const { return m_dropAreaHeight; }
    Q_INVOKABLE bool checkObjectLoaded(const QString &pageGuid = QString());

    // ---- palette ----
    void initBlockTypeModel(QQmlContext *context);
    CObjectListModel *blockTypeModel() { return &m_blockTypes; }
    Q_INVOKABLE void setCurrBlockType(const QString &block_type);
    Q_INVOKABLE void setBlockTypeShow(const QString &block_type, bool show = true);
    Q_INVOKABLE void notifyModelsChanged() { emit modelsChanged(); }
    // The palette rows of the current mode and whether each is shown for the current owner.
    Q_INVOKABLE QVariantList paletteRows();

    // ---- running ----
    Q_INVOKABLE void startProgram();
    Q_INVOKABLE void stopProgram();
    Q_INVOKABLE QVariant startSingleProgram(const QVariant &blockData, bool isSource = false);
    Q_INVOKABLE bool runningSingleProgram(const QVariant &blockData, bool isSource = false);
    Q_INVOKABLE void stopRunningSingleProgram();
    Q_INVOKABLE QString currentTrackGUID() const { return m_singleKey; }
    Q_INVOKABLE QVariantMap screenRatio();
    // The ratios of the current screen size to the size stored in a document
    // program; a stored size that is missing, not a number or not above 0 gives 1.
    static QVariantMap screenRatioFor(const QString &documentProgram, int currentWidth, int currentHeight);

    Q_INVOKABLE bool supportPlaceholderTextColor() const { return true; }
    Q_INVOKABLE bool useTextQtRendering() const { return true; }

    // ---- program view and Scratch export ----
    Q_INVOKABLE void viewProgram();
    // The modal view of the owner's program text, not yet shown (null without a page).
    QDialog *createProgramView(QWidget *parent);
    // The program text of the window's selected object, else of the current page.
    QString programText();
    // Writes the current page as a Scratch 3 project; false (and a warning
    // shown) when it could not be written.
    bool exportProgramTo(const QString &path);

    // ---- copy and paste ----
    Q_INVOKABLE void copyBlocks();
    Q_INVOKABLE void pasteBlocks();
    Q_INVOKABLE void copyMoveBlocks(const QString &blockGuid, double x = 0, double y = 0);
    // Marks the blocks the current owner cannot use and gives them its role id.
    QString adaptProgramToOwner(const QString &programJson);

    // ---- variables and lists ----
    Q_INVOKABLE bool addVariable(const QVariantMap &info, bool isGlobal, bool isVar = true);
    Q_INVOKABLE bool deleteVariable(const QString &varName, bool isVar = true);
    Q_INVOKABLE bool updateVariable(const QString &oldVarName, const QVariantMap &variables, bool isVar = true);
    Q_INVOKABLE QStringList getVariables(bool isVar = true);
    Q_INVOKABLE QVariantMap getVariablesEx(bool isVar = true);
    Q_INVOKABLE QVariantMap getVariableInfo(const QString &variableName, bool isVar = true);
    Q_INVOKABLE QVariantMap getSounds();
    Q_INVOKABLE QVariantMap getVideos();
    // After a document was opened: the variables and lists of its pages become global.
    void loadDocument();
    bool isNameTaken(const QString &name, bool isGlobal);
    static bool hasScopeRecord(const QString &programText, const QString &name);

    // ---- broadcast messages ----
    Q_INVOKABLE bool addMsg(const QString &msgName, const QString &srcBlockGuid);
    Q_INVOKABLE void deleteMsg(const QStringList &msgs);
    Q_INVOKABLE QStringList getMsg(bool containMsg1 = true);
    // A new or copied page gets its default message (a copy also loses its programs).
    void addPageDefaultMsg(IKvPage *page, bool reset);
    static QString defaultMsgName();

    // ---- list files ----
    Q_INVOKABLE void exportListItems(const QStringList &items);
    Q_INVOKABLE QStringList importListItems();
    // One item a line, UTF-8; false when the file cannot be written whole.
    static bool writeListFile(const QString &path, const QStringList &items);
    // The trimmed non-empty lines; *ok false when unreadable or a line is over 1000 characters.
    static QStringList readListFile(const QString &path, bool *ok);

    // ---- hooks of the main window ----
    void stopVPProgram(bool storeScreenSize);
    void switchPage();
    void deleteDocument(IDocument *document);
    void deleteBindings(const QList<CKVRootObject *> &objects);
    void deletePage(IKvPage *page);
    void undoRedoChanged() { objectSelectChanged(); }
    void storeScreenSize();
    void clearMediaMenus(const QStringList &soundGuids, const QStringList &videoGuids);

public slots:
    // Asks for a file and exports the current page to it.
    void exportSB3();

signals:
    void notifyMsgListChanged(QString msgName, QString srcBlockGuid);
    void switchRoleObject(bool supportVarList, QStringList blocks, bool showVariables);
    void vpRunningChanged();
    void vpTotalRunningChanged();
    void supportRoleVarListChanged();
    void supportAttributeListChanged();
    void selectedBlockChanged();
    void soundsChanged();
    void videosChanged();
    void objSelectedChanged(int nPosX, int nPosY);
    void notifyBlockHit(QString guid, QVariant dragSource, int oriection);
    void existedGrayBlockChanged();
    void notifyBlockDrop(QString guid, QVariant dragSource, int oriection);
    void notifySwitchPage(int pageIndex);
    void notifyBlockClone(QString source, QVariant sourceParent, QVariant properties);
    void notifyPasteBlocks(QStringList blocks);
    void notifySelectedBlock();
    void notifyRefreshCodeArea(QStringList blockDatas, QString objGuid);
    void notifyHidePopup();
    void modelsChanged();
    void notifyNewCustomBlock(QVariantList items, bool norefresh);
    void notifySetBlockHighLight(QString blockGuid);
    void notifyCopyMoveBlocks(QVariantList blockDatas);
    void hardwareModeChanged();
    void penStyleNameChanged(QString strCallerId, QString displayName, QString kppFileName);

private:
    IProgramHost *window() const;
    IDocument *currentDocument() const;
    IKvPage *currentPage() const;
    // The current owner's program text, and a direct write of it.
    QString ownerProgram();
    void setOwnerProgram(const QString &text);
    void fillBlockTypeModel();
    void stopSingleScript();
    // While the whole program runs: ends the run once no script of the
    // document is under way or waits for an event that may still come.
    void checkRunEnded();
    // Step 1 of stopVPProgram: stops what runs in the bound document.
    void stopBoundDocument();
    void sendRun(IDocument *document, int code, const QString &pageGuid, const QString &objectGuid,
                 const QString &trackGuid, QVariant *value = nullptr);
    vpdrop::DropMetrics dropMetrics() const;

    bool m_totalRunning = false;
    // Looks at the document's engines while the whole program runs.
    QTimer m_runWatch;
    bool m_hasSelectedCentre = false;
    QPoint m_selectedCentre;
    bool m_grayBlock = false;
    bool m_roleVarList = true;
    bool m_attributeListShown = false;
    QVariantList m_attributes;
    QVariant m_codeEditArea;
    QVariant m_controlGroupArea;
    QVariant m_codeMoveArea;
    QString m_singleKey;
    // The script that runs alone, by GUID: its document, page and object.
    QString m_singleDocument;
    QString m_singlePage;
    QString m_singleObject;
    // The drop check's latched match.
    QString m_dragSource;
    QVariantMap m_target;
    QVariantMap m_lastBlock;
    int m_collision = -1;
    double m_dropAreaHeight = 30.0;
    QString m_selectedBlock;
    bool m_checking = false;
    QMap<QString, QVariantMap> m_blockIndex;
    // The index's blocks parsed for the check, in id order.
    QVector<QPair<QString, vpdrop::TargetBlock>> m_targets;
    vpdrop::TargetBlock m_targetBlock;
    // Owner GUID to document GUID: programs already shown in that document.
    QMultiMap<QString, QString> m_loaded;
    bool m_selectionRefresh = false;
    CObjectListModel m_blockTypes;
    bool m_hardwareMode = false;
    IProgramHost *m_window = nullptr;
    QPointer<QWidget> m_windowWidget;
};
