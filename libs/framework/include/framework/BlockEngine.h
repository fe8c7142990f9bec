#pragma once

#include "framework/FrameworkGlobal.h"

#include <QGraphicsScene>
#include <QJsonObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QSet>
#include <QVariant>

#include <memory>

class CKVRootObject;
class IDocument;
class IKvPage;

// The block engine as the framework drives it. Implemented inside the block
// engine library, which registers it with RegisterBlockEngineDriver when it
// loads; the framework never links against that library. An engine is handled
// as a QObject*.
class IBlockEngineDriver
{
public:
    virtual ~IBlockEngineDriver() = default;
    virtual QObject *createObjectEngine(CKVRootObject *owner, QObject *parent) = 0;
    virtual QObject *createPageEngine(IKvPage *page) = 0;
    // deleteLater semantics: a running engine may destroy its own clone.
    virtual void destroyEngine(QObject *engine) = 0;
    virtual void setBelongPage(QObject *engine, IKvPage *page) = 0;
    virtual void setBelongDocument(QObject *engine, IDocument *doc) = 0;
    virtual void parseJsonString(QObject *engine, const QString &vpjson) = 0;
    virtual void saveStatus(QObject *engine) = 0;
    virtual void restoreStatus(QObject *engine) = 0;
    // The green flag.
    virtual void startTrigger(QObject *engine) = 0;
    // One tick (tests).
    virtual void process(QObject *engine) = 0;
    virtual void setRunningTrack(QObject *engine, const QString &hatGuid, bool &hasValue,
                                 QVariant &value) = 0;
    virtual void setRunningBlock(QObject *engine, const QString &blockJson, bool &hasValue,
                                 QVariant &value) = 0;
    // "" = all scripts.
    virtual void resetRunningBlock(QObject *engine, const QString &hatGuid = QString()) = 0;
    // Whether a script of the engine is under way, or waits for an event that
    // may still come (a key, a click, a page switch, a message sent).
    virtual bool hasLiveScript(QObject *engine) = 0;
    virtual void stopScripts(QObject *engine) = 0;
    virtual void startAsClone(QObject *engine) = 0;
    virtual void resetClone(QObject *engine) = 0;
    virtual void setObjBeClicked(QObject *engine, bool clicked) = 0;
    virtual void scenceBoundChanged(QObject *engine) = 0;
    virtual QJsonObject generateScratchCode(QObject *engine) = 0;
    virtual QJsonObject getComment(QObject *engine) = 0;
    virtual QString getCode(QObject *engine, const QString &language, const QString &trackGuid) = 0;
    // A deleted clone's engine kept for a later clone: its scripts stopped, bound
    // to no page (hearing none of it) and no object. false: it cannot be kept
    // (it is destroyed then).
    virtual bool parkEngine(QObject *engine)
    {
        Q_UNUSED(engine)
        return false;
    }
    // A parked engine taken up for `owner` as a new engine of the same program
    // starts, bound to the owner's page and its document: nothing of its
    // former owner's run stays. false: it cannot be.
    virtual bool reuseEngine(QObject *engine, CKVRootObject *owner)
    {
        Q_UNUSED(engine)
        Q_UNUSED(owner)
        return false;
    }
};

// The IDocument::runProgram codes that follow the run and stop codes of
// ProgramRunCode (framework/ObjectTypes.h).
enum ProgramRunLifeCode {
    // `flag` answers whether a script of the document's programs is under way
    // or waits for an event that may still come (IBlockEngineDriver::hasLiveScript).
    PROGRAM_RUN_ASK_LIVE = 4,
    // The whole run came to its end by itself: the document leaves its run
    // state and the engines stop ticking; the objects stay as the scripts left
    // them (what they said, drew and where they moved).
    PROGRAM_RUN_ENDED = 5
};

// Sets the process-wide engine driver; null clears it. Survives ReleaseFramework
// (the driver belongs to its library, not to the framework singleton).
FRAMEWORK_EXPORT void RegisterBlockEngineDriver(IBlockEngineDriver *driver);
// The registered driver, or null: program operations then do nothing.
FRAMEWORK_EXPORT IBlockEngineDriver *GetBlockEngineDriver();

// The block engine may hold values of programs' variables that it has not yet
// handed to the document and the displays (it hands them over in batches).
// Whatever reads or changes a document's variable values, their displays, or
// what decides which display and key a variable has (a display's name, owner
// or scope, a program text, objects coming and going), settles them first.
// The engine registers its settler; null clears it. GUI thread only.
FRAMEWORK_EXPORT void RegisterProgramValueSettler(void (*settler)());
FRAMEWORK_EXPORT void SettleProgramValues();
// What reads or changes the document's kept values of variables only (the
// copies a clone takes, the values of a clone that goes), and changes no
// display or key, takes the engine's values over without the engine finding
// its variables again: the engine's hand-over. Null clears it.
FRAMEWORK_EXPORT void RegisterProgramValueHandOver(void (*handOver)());
FRAMEWORK_EXPORT void HandOverProgramValues();
// The hand-over of one owner's values only (an object's GUID: the keys
// "<owner>:...") to the document's kept values; their displays take them with
// the next settle. Of an owner `going` (its kept values forgotten next) they
// are handed no more. Without it registered, the whole hand-over. Null clears it.
FRAMEWORK_EXPORT void RegisterProgramValueHandOverOf(void (*handOver)(const QString &owner, bool going));
FRAMEWORK_EXPORT void HandOverProgramValuesOf(const QString &owner, bool going);
// Likewise the engine may hold moves and turns of a page object that the
// scene takes once a frame: reading the object's place or rotation
// (getPos, getRotate, getRotateObjPos) settles that object's first.
FRAMEWORK_EXPORT void RegisterProgramMoveSettler(void (*settler)(CKVRootObject *object));
FRAMEWORK_EXPORT void SettleProgramMoves(CKVRootObject *object);
// The text a variable holds once a program sets it to `value`, or changes the
// text `old` by `by` (a whole number keeps all its digits).
FRAMEWORK_EXPORT QString ProgramVariableAfterSet(const QVariant &value);
FRAMEWORK_EXPORT QString ProgramVariableAfterChange(const QString &old, const QVariant &by);
// Carries a list command ("list_addtolist", "list_deletealloflist",
// "list_deleteoflist", "list_insertatlist", "list_replaceitemoflist", with its
// "ITEM" and "INDEX") out on `items`, as the document's list command does;
// false for any other command (the items are left).
FRAMEWORK_EXPORT bool ProgramListEdit(QStringList &items, const QString &command,
                                      const QVariant &item, const QVariant &index);
// The list commands that change items, as ProgramListEdit takes them once
// their name is read (ProgramListCommandOf; NotAnEdit for any other name).
enum class ProgramListCommand { NotAnEdit, Add, DeleteAll, Delete, Insert, Replace };
FRAMEWORK_EXPORT ProgramListCommand ProgramListCommandOf(const QString &command);
// The same edit with the command read and the item as its text.
FRAMEWORK_EXPORT bool ProgramListEdit(QStringList &items, ProgramListCommand command,
                                      const QString &item, const QVariant &index);

class CKVPageScenePrivate;

// The scene of one page. Block engines connect to its signals by their
// normalised signatures; input reaches them only while the framework is
// enabled and a program of the document runs. Broadcasts and stops are sent
// by the page and the document.
class FRAMEWORK_EXPORT CKVPageScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit CKVPageScene(IKvPage *page, QObject *parent = nullptr);
    ~CKVPageScene() override;

    IKvPage *page() const;

    // Page renders (IKvPage::render and its relatives) draw through the scene
    // while a content render is open: no guides, no view background (the page
    // paints its own fill), no selection frames or handles, and only `roots` and
    // their descendants. `includeHiddenContent` draws objects whose content is
    // switched off as well. Renders do not nest.
    void beginContentRender(const QSet<const QGraphicsItem *> &roots, bool includeHiddenContent);
    void endContentRender();
    bool isRenderingContent() const;
    bool rendersHiddenContent() const;
    // True while no content render is open, or when `item` is one of its roots or
    // lies inside one.
    bool paintsItem(const QGraphicsItem *item) const;

signals:
    // released = false on press, true on release.
    void keyEventForVP(bool released, int key, bool autoRepeat);
    void messageForVP(const QString &message);
    void stopSoundForVP();
    void stopScriptForVP();
    // kind EngineMouseEvent.
    void mouseEventForVP(int kind, Qt::MouseButtons buttons, QPointF scenePos);
    void playingChanged(QString guid, bool playing);

protected:
    // The page background under the page rectangle; the document's guides above
    // the page content.
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    // A content render passes on only the top-level items that hold one of its roots.
    void drawItems(QPainter *painter, int numItems, QGraphicsItem *items[],
                   const QStyleOptionGraphicsItem options[], QWidget *widget = nullptr) override;
    // Brush and eraser input goes to the brush engine; a press under a creating
    // tool makes the tool's object; everything else is the scene's.
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    // While a program runs the engines hear keys, presses, releases and double
    // clicks (never moves); a press on a programmed object also tells its engine.
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // True while the framework is enabled and a program of the document runs.
    bool programsListen() const;

    std::unique_ptr<CKVPageScenePrivate> d;
};
