#pragma once

#include "Page.h"
#include "PageReceivers.h"

#include "framework/KVRootObject.h"
#include "framework/PageBgProp.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

#include <deque>
#include <functional>

class QGraphicsItem;

class CDocument;
class CKVPageScene;
class CMaskObject;
class IFrameworkNotify;
class QUndoStack;

// IKvPage::render flags.
enum RenderFlag {
    RENDER_SKIP_BACKGROUND = 0x1,
    RENDER_HIDDEN_CONTENT = 0x2
};

// The scene item of a page object, or null for none.
inline QGraphicsItem *itemOf(CKVRootObject *obj)
{
    return obj ? obj->GetGraphicsItemPtr() : nullptr;
}

// Calls `visit` with `obj`, then with each object it holds at any depth (as
// they were before the first call), without a list made for the one object.
template <typename Visit>
void visitTree(CKVRootObject *obj, Visit &&visit)
{
    const QList<CKVRootObject *> members = obj->getChildObjects(2);
    visit(obj);
    for (CKVRootObject *member : members)
        visit(member);
}

// State of a CPage, shared by the files that implement it.
class CSelectionObject;

class CPagePrivate
{
public:
    CDocument *document = nullptr;     // owns the page
    QString guid;
    CKVPageScene *scene = nullptr;     // owned
    QUndoStack *stack = nullptr;       // owned; cleared before the objects go
    QMetaObject::Connection selectionConnection;
    QMetaObject::Connection stackConnection;
    ILayerSelectionSaver *selectionSaver = nullptr;
    CSelectionObject *selectionObject = nullptr; // owned; made when the selection tool first runs
    bool highlightOn = false;
    int highlightMode = 0;
    QColor highlightColour;

    QRectF rect;
    QPointF centre;
    QVariantMap namedProperties;
    CPageBgProp background;
    // Fills being previewed: the state before the first preview, for the
    // single undo step of the confirmation (or the cancellation).
    bool backgroundPreviewing = false;
    CPageBgProp backgroundBeforePreview;
    QHash<CKVRootObject *, QByteArray> fillBeforePreview;
    QImage composite;                  // an imported render kept until the next change
    QImage pickRender;                 // the eyedropper's render, dropped at the next scene change
    QMetaObject::Connection pickConnection;
    QByteArray fileThumbnail;          // "thumbs/page_<n>.jpg" of the file the page was read from
    QImage fileThumbnailImage;         // decoded on first use

    // Objects. Top level back to front; the tables hold every object of the page
    // at any depth (masks included) and are kept in step on add and remove.
    QList<CKVRootObject *> topLevel;
    // Children order of the groups placed into during a CPage::PlacingBatch.
    int placingBatches = 0;
    QHash<CKVRootObject *, QList<CKVRootObject *>> placingOrders;
    QHash<qint64, CKVRootObject *> byId; // by the id the object key writes out
    QSet<qint64> maskIds;                // the entries of byId that are masks
    // The entries of byId that are variable displays (a kind an object keeps).
    QHash<qint64, CKVRootObject *> variableDisplays;
    QHash<QString, CKVRootObject *> byGuid;
    QHash<qint64, quint64> addedSerial; // id -> when it was added (newest first lists)
    quint64 nextSerial = 0;
    QList<CKVRootObject *> pendingRelease; // removed without undo, released next turn
    QList<QPointer<CMaskObject>> unplacedMasks; // left their bodies, released next turn if still unplaced
    bool releaseScheduled = false;

    // Selection in selection order (the first is every command's target).
    QList<CKVRootObject *> selection;

    // Insertion target and placement requests, by key.
    QString insertContainerKey;
    QString insertAnchorKey;
    QString currentLayerKey;
    QHash<QString, QString> replacing; // new object key -> key of the object it replaces

    // Slots the page owns.
    CKVRootObject *cutter = nullptr;
    bool cutterVisible = false;
    CKVRootObject *slice = nullptr;
    QString editingKey;
    QString maskEditKey;               // the mask being edited, by key
    QVariantMap maskEditParams;

    // Handle-drag feedback flags the window keeps while the framework reports feedback.
    bool feedbackResizing = false;
    bool feedbackRotating = false;
    bool feedbackMoving = false;
    QString feedbackKey;

    // The object a press is creating, and the arrow-key run in progress.
    QString creatingKey;
    // The path the last press made, which takes further presses while it is
    // still being drawn (its active action 4).
    QString drawingKey;
    int drawingTool = 0; // the tool that made it
    QHash<QString, QPointF> nudgeStart;

    // The object whose geometry the panel previews (setSelectedRect) and its
    // geometry before the first preview.
    QString rectEditKey;
    QPointF rectEditPos;
    QSizeF rectEditSize;

    QVariantList channels;
    CPageChannels *channelState = nullptr; // made on first use, a child of the scene

    // Block engines: the page's, and each programmed object's by object id
    // (the number its key is written from), with the program text each was
    // last loaded with.
    struct Engine
    {
        QPointer<QObject> engine;
        QString program;
    };
    Engine pageEngine;
    QHash<qint64, Engine> objectEngines;
    // Engines of deleted clones, parked for the next clones of the object they
    // stem from (by its GUID) that carry the same program.
    QHash<QString, QVector<Engine>> parkedEngines;
    CPageReceivers receivers;
    // The clones made and still on the page, by GUID, each with the object
    // its chain stems from as its params were given it.
    QHash<QString, QString> clones;
    // The clone createClone is placing or deleteClone is taking off, and the
    // object it stems from: its params were just written or read there, so
    // what they say is known while it is in hand, without asking them again.
    CKVRootObject *cloneInHand = nullptr;
    QString cloneInHandOrigin;
    QString lastDirectRun;
    // The program timer: running since startMs, plus what earlier runs held.
    bool timerRunning = false;
    qint64 timerStartMs = 0;
    qint64 timerHeldMs = 0;
    // The frame clock time-driven objects follow: it runs on the
    // program clock from frameStartMs unless held; a held clock stands at frameMs.
    bool frameHeld = false;
    qint64 frameStartMs = 0;
    qint64 frameMs = 0;
    // The videos a hold paused, by GUID: they move with the steps and play on
    // when the clock is released.
    QStringList heldVideos;

    // The pen layer (scene-owned, made on first use) and each object's pen.
    QGraphicsItem *penLayer = nullptr;
    struct Trail
    {
        bool active = false;
        QPointF last;
        double size = 1;
        QColor colour = QColor(0, 0, 0);
        QString type;
    };
    QHash<QString, Trail> trails;

    // Queued notices, sent in order when the outermost hold ends. Held in
    // place, block by block: a notice queued and sent costs no allocation.
    std::deque<std::function<void(IFrameworkNotify *)>> notices;
    int noticeHold = 0;
    int commandDepth = 0;              // > 0 while a command of the stack runs
    bool selectionNoticeQueued = false;
    bool closing = false;
};
