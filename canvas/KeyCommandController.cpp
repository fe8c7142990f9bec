/*
 * Turns key presses and releases into editor commands. A press is offered to a dragged object if
 * it is Escape, then passes gates for states that claim the keyboard, then runs the action the
 * shortcut table assigns, and last the fixed letters, digits and modifiers, tried even after a
 * shortcut ran. State is asked of IKeyCommandHost, commands go to IKeyActionHost, and the rest
 * leaves as signals. Some members bridge several events, such as a digit awaiting its second. A
 * release puts back the tool and cursor that the press recorded, so those calls must stay paired.
 */
#include "canvas/KeyCommandController.h"

#include "canvas/KVGraphicsView.h"
#include "canvas/KeyActionHost.h"
#include "canvas/KeyCommandHost.h"
#include "canvas/ZoToolController.h"
#include "util/KVLog.h"
#include "util/ShortCutKeyManage.h"
#include "util/UtilFunction.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <QDataStream>
#include <QDebug>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>

namespace keycommands {

// Shortcut table action numbers.
enum ShortcutFunction {
    // functionOf() yields these numbers and runShortcutAction() switches on them, so each has to
    // stay equal to the number the shortcut table uses for that action. A key without an action
    // gives a negative number, which keyPressEvent() takes as no shortcut.
    FUNC_ZOOM_PAGE_FULL = 0,
    FUNC_ORIGINAL_SIZE = 1,
    FUNC_SELECT_ALL = 2,
    FUNC_BROWSE = 3,
    FUNC_COPY = 4,
    FUNC_DESELECTED_ALL = 5,
    FUNC_REMOVE_GUIDE = 6,
    FUNC_CREATE_GUIDE = 7,
    FUNC_CUSTOM_MASKS = 8,
    FUNC_HIDE_OBJECT = 9,
    FUNC_HIDE_GUIDE = 10,
    FUNC_SHARE = 11,
    FUNC_QUIT = 12,
    FUNC_RULER = 13,
    FUNC_UPLOAD = 14,
    FUNC_PASTE = 15,
    FUNC_QUICK_COPY_PASTE = 16,
    FUNC_CUT = 17,
    FUNC_REDO = 18,
    FUNC_UNDO = 19,
    FUNC_REDO_Z = 20,
    FUNC_ZOOM_IN = 21,
    FUNC_ZOOM_OUT = 22,
    FUNC_LOCK_GUIDE = 23,
    FUNC_OPEN = 24,
    FUNC_PRINT = 25,
    FUNC_NEW_CANVAS = 26,
    FUNC_CREATE_BLANK_IMAGE = 27,
    FUNC_SAVE = 28,
    FUNC_SAVE_AS_FILE = 29,
    FUNC_SAVE_AS_IMAGE = 30,
    FUNC_FORMAT_LAYER_DOWN = 31,
    FUNC_FORMAT_LAYER_BOTTOM = 32,
    FUNC_FORMAT_LAYER_UP = 33,
    FUNC_FORMAT_LAYER_TOP = 34,
    // The puzzle page has its own numbers for these commands, so the table can bind them apart
    // from the editor's; the two zoom numbers also serve the picture browser.
    FUNC_SHARE_PUZZLE_MODE = 35,
    FUNC_UPLOAD_PUZZLE_MODE = 36,
    FUNC_ZOOM_IN_PUZZLE_MODE = 37,
    FUNC_ZOOM_OUT_PUZZLE_MODE = 38,
    FUNC_PRINT_PUZZLE_MODE = 39,
    FUNC_SAVE_PUZZLE_MODE = 40,
    FUNC_SETTING_COLOR_LEVEL = 41,
    FUNC_COLOR_SELECTION = 42,
    FUNC_DELETE = 43,
    FUNC_MERGE_ROTATION_ATTRIBUTE = 44,
    FUNC_RIGHT_BROWSE_MODE = 45,
    FUNC_LEFT_BROWSE_MODE = 46,
    FUNC_UP_BROWSE_MODE = 47,
    FUNC_DOWN_BROWSE_MODE = 48,
};

// Values of mainPageIndex(); runShortcutAction() and runFixedKey() use them to limit a command to
// the pages it belongs to.
constexpr int kKeysPageHome = 0;
constexpr int kKeysPageEditor = 1;
constexpr int kKeysPagePuzzle = 2;
constexpr int kKeysPageBrowser = 3;

// The framework's operation codes the keys look at.
constexpr int kKeysOpHand = 93;
constexpr int kKeysOpSelection = 302;
constexpr int kKeysOpBrush = 304;
constexpr int kKeysOpEraser = 305;
constexpr int kKeysOpBezierPen = 306;

constexpr int kKeysSvgObjectType = 11500;
constexpr int kKeysBezierObjectType = 10310;
constexpr int kKeysBezierPenSubType = 13001;
constexpr int kKeysSvgStateSubType = 13002;
constexpr int kKeysImageType = 3;

// The perspective warp's picture properties: whether its first step may
// advance (read) and a step of its own undo (written: true redoes).
constexpr int kKeysPerspectiveUndoRedo = 227;
constexpr int kKeysPerspectiveCanAdvance = 228;

// Leaves out Qt's keypad flag, so a digit from the number pad still compares equal to no modifier
// in runFixedKey().
const Qt::KeyboardModifiers kKeysModifierMask = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier
                                            | Qt::MetaModifier;

// The held modifiers: the keyboard's live state, else the event's own.
int keysHeldModifiers(const QKeyEvent *event)
{
    Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers() & kKeysModifierMask;
    // The live state wins, and the event counts only when no modifier is physically held; a
    // synthesised Ctrl+C then still carries its Ctrl.
    if (held == Qt::NoModifier)
        held = event->modifiers() & kKeysModifierMask;
    return int(held);
}

bool keysIsModifierKey(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta;
}

} // namespace keycommands

using namespace keycommands;

// Both interfaces are called without null checks throughout, so they must be valid and outlive the
// controller.
CKeyCommandController::CKeyCommandController(IKeyCommandHost *host, IKeyActionHost *actions, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_actions(actions)
    , m_shortCutKeys(std::make_unique<CShortCutKeyManage>())
{
}

// Defaulted here rather than in the header because the shortcut table's deleter needs
// CShortCutKeyManage as a complete type.
CKeyCommandController::~CKeyCommandController() = default;

// Without a tool controller the plain selection tool is assumed, so callers need no null check.
int CKeyCommandController::currentTool() const
{
    CZoToolController *tools = m_host->toolController();
    return tools ? tools->getToolType() : int(CZoToolController::SELECT);
}

int CKeyCommandController::functionOf(const QKeyEvent *event) const
{
    return m_shortCutKeys->getFunctionByKey(event);
}

// The object works in its own coordinates, so the last mouse position is mapped into its item
// first; an object without an item gets the scene point. The selection must not be null, which
// both callers check.
void CKeyCommandController::refreshSelectionCursor(CKVRootObject *selection, int modifiers)
{
    QGraphicsItem *item = selection->GetGraphicsItemPtr();
    const QPointF scenePos = m_host->lastMouseScenePos();
    const QPointF local = item ? item->mapFromScene(scenePos) : scenePos;
    m_host->setSelectionCursor(selection->getCurrentCursor(local, Qt::KeyboardModifiers(modifiers)));
}

// ---- key state ----

void CKeyCommandController::setKeyPressEvent(bool blocked)
{
    // While set, handleKeyGates() swallows each press that reaches it. Releases do not look at it,
    // so a hand or eyedropper begun before can still be put back.
    m_keyBlocked = blocked;
}

bool CKeyCommandController::isKeyPressBlocked() const
{
    return m_keyBlocked;
}

void CKeyCommandController::setShiftEntered(bool entered)
{
    m_shiftEntered = entered;
}

bool CKeyCommandController::isShiftEntered() const
{
    return m_shiftEntered;
}

void CKeyCommandController::setAigcExpVideo(bool on)
{
    m_aigcExpVideo = on;
}

void CKeyCommandController::setPuzzleBtnEnabled(bool enabled)
{
    m_puzzleButtonsEnabled = enabled;
}

int CKeyCommandController::painterRadius() const
{
    return m_painterRadius;
}

void CKeyCommandController::setPainterRadius(int radius)
{
    m_painterRadius = radius;
}

QString CKeyCommandController::retouchBrushKey() const
{
    return m_retouchBrushKey;
}

int CKeyCommandController::retouchPenWidth() const
{
    return m_retouchPenWidth;
}

void CKeyCommandController::setRetouchPen(const QString &brushKey, int width, bool widthByKey)
{
    // The brush key and width feed changeBrushSize(), which picks its limit by the key and steps
    // from this width.
    m_retouchBrushKey = brushKey;
    m_retouchPenWidth = width;
    m_widthByKey = widthByKey;
}

bool CKeyCommandController::isWidthByKey() const
{
    return m_widthByKey;
}

// Decides the limit of 1000 in changeBrushSize(). finger and clone are listed here too, but that
// method tests its own list first and gives them 255.
bool CKeyCommandController::isRetouchBrush(const QString &brushKey)
{
    static const QStringList brushes = {QStringLiteral("bright"),       QStringLiteral("dark"),
                                        QStringLiteral("blur_filter"),  QStringLiteral("sharp_filter"),
                                        QStringLiteral("finger"),       QStringLiteral("clone")};
    return brushes.contains(brushKey);
}

// A first digit stands for tens of a percent, with 0 meaning 100. While an entry is pending the
// last digit moves to the tens place: 4 gives 40, then 5 makes 45, since 40 % 10 is 0 and 40 / 10
// is 4; a third digit 3 gives 53. After 0 the percentage is 100, whose units and tens are both 0,
// so a following 5 gives 5.
int CKeyCommandController::opacityForDigit(int digit, bool pending, int previous)
{
    if (!pending)
        return digit == 0 ? 100 : digit * 10;
    int first = previous % 10;
    if (first == 0)
        first = (previous / 10) % 10;
    return first * 10 + digit;
}

bool CKeyCommandController::isQmlTransparent() const
{
    return m_qmlTransparent;
}

// Works out from the current tool whose opacity the digits address, the default being object, and
// sends it out. With final set, key and cont are ignored: the stored percentage goes out once
// more, flagged false as the end of the entry.
void CKeyCommandController::setQmlTransparent(int key, bool cont, bool final)
{
    QString mode = QStringLiteral("object");
    switch (currentTool()) {
    case CZoToolController::NEWGRAFFITI:
        mode = QStringLiteral("newGraffiti");
        break;
    case CZoToolController::ERASEBRUSH:
        mode = QStringLiteral("eraser");
        break;
    case CZoToolController::BUCKETPEN:
        mode = QStringLiteral("bucketpen");
        break;
    case CZoToolController::ADJUSTPEN: {
        // Only clone, erase and restore get a mode of their own; with another retouch brush the
        // digits address object.
        const QString brush = m_retouchBrushKey;
        if (brush == QLatin1String("clone") || brush == QLatin1String("erase") || brush == QLatin1String("restore"))
            mode = QStringLiteral("adjust_") + brush;
        break;
    }
    default:
        break;
    }
    if (final) {
        emit notifyUpdateTransparent(m_opacityPercent, mode, false);
        return;
    }
    m_opacityPercent = opacityForDigit(key - Qt::Key_0, cont, m_opacityPercent);
    emit notifyUpdateTransparent(m_opacityPercent, mode, true);
}

// ---- key press ----

bool CKeyCommandController::escapeToDraggedItem(QKeyEvent *event)
{
    // While a page object holds the mouse (a drag of its own, such as an
    // apparatus control point), Escape is the object's: it calls the drag off.
    if (event->key() != Qt::Key_Escape)
        return false;
    CKVGraphicsView *view = m_host->currentView();
    QGraphicsScene *scene = view ? view->scene() : nullptr;
    QGraphicsItem *grabber = scene ? scene->mouseGrabberItem() : nullptr;
    if (!grabber)
        return false;
    scene->sendEvent(grabber, event);
    // Counts as handled whatever the item did with it, so the same Escape does not also end a warp
    // or close a page.
    return true;
}

void CKeyCommandController::keyPressEvent(QKeyEvent *event)
{
    if (escapeToDraggedItem(event))
        return;
    if (handleKeyGates(event))
        return;

    const int key = event->key();
    const int modifiers = keysHeldModifiers(event);
    // Sent before the crop check below, so listeners learn of Alt even with the crop frame up;
    // keyReleaseEvent() sends the matching false.
    if (key == Qt::Key_Alt)
        emit notifyAltPressed(true);
    const int function = functionOf(event);
    if (key == Qt::Key_Shift && (m_host->isDialogOpen(QStringLiteral("KvPageMoreMain.qml")) || m_aigcExpVideo))
        m_shiftEntered = true;

    // With the crop frame up only the keys that act on it go on.
    if (m_host->isCutterShown()) {
        // Keys are compared without their modifiers, so Ctrl+R goes on just like R. A key not
        // listed reaches the widget but neither the shortcuts nor the fixed keys.
        static const QList<int> cropKeys = {Qt::Key_Space,  Qt::Key_Minus,  Qt::Key_R,    Qt::Key_Return,
                                            Qt::Key_Escape, Qt::Key_Equal, Qt::Key_Plus};
        if (!cropKeys.contains(key)) {
            m_host->passKeyPress(event);
            return;
        }
    }

    CKVRootObject *root = nullptr;
    if (IKvPage *page = m_host->currentPage()) {
        IFramework *framework = m_host->framework();
        const int operation = framework ? framework->getOperationCode() : 0;
        CKVRootObject *selection = page->getSelectionObject();
        // A missing framework gives operation 0, so a match with kKeysOpSelection also proves that
        // framework is not null in the lines below.
        if (selection && operation == kKeysOpSelection) {
            if (modifiers & (Qt::ShiftModifier | Qt::AltModifier))
                refreshSelectionCursor(selection, modifiers);
            // In a polygon selection Backspace is offered to the selection object first; if it
            // takes the key, the press ends here and cannot also run as a shortcut.
            if (framework->getGlobalParam(QStringLiteral("key_selection")) == QLatin1String("polygon")
                && key == Qt::Key_Backspace && selection->setActionProperty(229, key))
                return;
        }
        const QList<CKVRootObject *> selected = page->getSelectedObjects();
        // The first selected object, or null, is what the picture commands of both dispatchers act
        // on.
        root = selected.isEmpty() ? nullptr : selected.first();
        // A picture showing a filter preview takes no keys (Space still moves a warp or liquify preview).
        if (root && root->GetType() == kKeysImageType && root->GetSubType() != 100 && root->isPreview()
            && m_host->mainPageIndex() == kKeysPageEditor && !(key == Qt::Key_Space && m_host->getFilterState()))
            return;
    }

    // The widget gets the key only when no shortcut claimed it. runFixedKey() follows in both
    // cases, so a combination that is bound in the table and also listed there runs both.
    if (function < 0 || !runShortcutAction(function, event, root, modifiers))
        m_host->passKeyPress(event);
    runFixedKey(event, root, modifiers);
}

// True means the press is finished. The gates are tried in order and the first state that claims
// the key decides, so a new gate has to be placed by which state should win; false lets
// keyPressEvent() go on to the shortcuts.
bool CKeyCommandController::handleKeyGates(QKeyEvent *event)
{
    const int key = event->key();
    if (m_keyBlocked || m_host->isFontReplaceOverlayShown())
        return true;
    if (m_host->isBrushBusy())
        return true;

    // Layer-mask editing: only Escape, which ends it.
    if (m_host->isLayerMaskEditing()) {
        if (key == Qt::Key_Escape)
            m_host->endLayerMaskEditing();
        return true;
    }

    // Perspective warp: Escape cancels; Return goes from the first step to the
    // second once the picture can, and confirms at the second; undo and redo
    // walk the warp's own steps.
    if (m_host->isPerspectiveWarp()) {
        if (key == Qt::Key_Escape) {
            m_host->doPerspectiveWarp(0);
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_host->perspectiveStep() == 1) {
                if (perspectiveCanAdvance())
                    m_host->doPerspectiveWarp(2);
            } else if (m_host->perspectiveStep() == 2) {
                m_host->doPerspectiveWarp(3);
            }
        }
        CKVRootObject *target = m_host->perspectiveObject();
        if (m_host->framework() && target && target->GetType() == kKeysImageType) {
            const int function = functionOf(event);
            // Both redo numbers pass true and undo passes false. The warp is stepped on its own
            // here, and returning true below keeps the document's undo() and redo() from running
            // as well.
            if (function == FUNC_REDO || function == FUNC_REDO_Z || function == FUNC_UNDO) {
                stepPerspectiveWarp(target, function != FUNC_UNDO);
                m_actions->refreshSoundUndoRedoStatus();
            }
        }
        return true;
    }

    // A warp has the first say; Space goes on to the window's hand.
    if (m_host->warpKeyPressEvent(event))
        return true;

    // Slicing: Delete and the modifiers go to the slice object; nothing while it is dragged.
    IKvPage *page = m_host->currentPage();
    if (page && currentTool() == CZoToolController::CUT_SLICE) {
        if (CKVRootObject *slice = page->getSliceObject()) {
            QGraphicsItem *item = slice->GetGraphicsItemPtr();
            // Delete and the modifiers end here even if the slice has no item to send them to.
            // Sending straight to the item reaches it without keyboard focus in the scene.
            if (key == Qt::Key_Delete || keysIsModifierKey(key)) {
                if (item && item->scene())
                    item->scene()->sendEvent(item, event);
                return true;
            }
            // Other keys are held back only while the slice item has the mouse; otherwise they go
            // on through the remaining gates.
            if (item && item->scene() && item->scene()->mouseGrabberItem() == item)
                return true;
        }
    }

    // A running visual program: Ctrl+C copies its blocks, other keys reach only the widget.
    if (m_host->isProgramRunning()) {
        // An exact comparison: Ctrl+Shift+C is no copy here and goes to the widget.
        if (key == Qt::Key_C && keysHeldModifiers(event) == Qt::ControlModifier) {
            m_host->copyProgramBlocks();
            event->accept();
        } else {
            m_host->passKeyPress(event);
        }
        return true;
    }

    // The sound dialogs.
    if (m_host->isDialogVisible(QStringLiteral("KvAudioRecorder.qml"))
        || m_host->isDialogVisible(QStringLiteral("KvTextToSpeech.qml")))
        return true;
    if (m_host->isDialogVisible(QStringLiteral("KvAudioCutting.qml"))) {
        // The cutting dialog reacts to the actions of the shortcut table, not to fixed keys. Their
        // results are ignored and the press is consumed either way, so nothing behind the dialog
        // is undone or deleted.
        const int function = functionOf(event);
        if (function == FUNC_REDO || function == FUNC_REDO_Z)
            m_actions->soundRedo();
        else if (function == FUNC_UNDO)
            m_actions->soundUndo();
        else if (function == FUNC_DELETE)
            m_actions->soundDeleteSelected();
        return true;
    }

    qDebug() << "keyPressEvent:" << key;
    // The last gate: a vector object being edited may take the key, otherwise false sends it on to
    // the normal dispatch.
    return m_host->isSvgType() && keyPressEventSVG(event);
}

bool CKeyCommandController::perspectiveCanAdvance()
{
    CKVRootObject *target = m_host->perspectiveObject();
    if (!target)
        return false;
    // The property travels as a byte stream, and the writer's scope closes before the bytes are
    // read. An object that writes nothing leaves the stream at its end, the status is then not Ok,
    // and the warp may not advance.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        target->GetSpecialProperty(kKeysPerspectiveCanAdvance, out);
    }
    QDataStream in(bytes);
    bool canAdvance = false;
    in >> canAdvance;
    return in.status() == QDataStream::Ok && canAdvance;
}

void CKeyCommandController::stepPerspectiveWarp(CKVRootObject *target, bool redo)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << redo;
    }
    QDataStream in(bytes);
    target->SetSpecialProperty(kKeysPerspectiveUndoRedo, in, false);
}

// The picture must be there, visible and unlocked before the host is asked; the && chain keeps the
// host's checks from running for a target that failed earlier.
bool CKeyCommandController::adjustTargetPasses(CKVRootObject *root)
{
    return root && root->isVisible() && !root->isLocked() && m_host->checkWarpSelection(true)
           && m_host->checkImageObject(root) && m_host->checkWarpImageObject(true);
}

// Lets an SVG object, a child of one, or a pen path without a parent handle editing keys itself. A
// true answer stops the press; false lets it run as an ordinary shortcut.
bool CKeyCommandController::keyPressEventSVG(QKeyEvent *event)
{
    CKVRootObject *selected = m_host->getSelectedObject();
    if (!selected)
        return false;
    CKVRootObject *parent = selected->parentObject();
    // A child hands its keys to the parent, so the edit state is read from the same object that
    // the key is sent to.
    CKVRootObject *target = parent ? parent : selected;
    const bool applies = selected->GetType() == kKeysSvgObjectType
                         || (parent && parent->GetType() == kKeysSvgObjectType)
                         || (!parent && selected->GetType() == kKeysBezierObjectType
                             && selected->GetSubType() == kKeysBezierPenSubType);
    if (!applies)
        return false;
    if (target->GetSubType() != kKeysBezierPenSubType) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        target->GetAttribute(7, out);
        QDataStream in(bytes);
        QString state;
        bool flag = false;
        in >> state >> flag;
        // With the flag false, the states add and open do not count as editing while other
        // non-empty ones do; with the flag true those two count as well. A failed read leaves the
        // string empty, so the key is not taken.
        const bool editing = !state.isEmpty()
                             && (flag || (state != QLatin1String("add") && state != QLatin1String("open")));
        if (!editing || target->GetSubType() == kKeysSvgStateSubType)
            return false;
        qDebug() << "---keyPressEventSVG---" << state;
    }
    // During the pen operation a key without a shortcut is sent as its Qt key code instead, unless
    // Ctrl is held. The filter below lets only a few keys through; the rest go back to the normal
    // dispatch.
    int code = functionOf(event);
    IFramework *framework = m_host->framework();
    if (code == -1 && framework && framework->getOperationCode() == kKeysOpBezierPen
        && !(keysHeldModifiers(event) & Qt::ControlModifier))
        code = event->key();
    const int key = event->key();
    if (code != FUNC_DELETE && code != FUNC_UNDO && code != FUNC_REDO_Z && key != Qt::Key_Escape
        && key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint32(code);
    }
    QDataStream in(bytes);
    return target->SetAttribute(6, in, true);
}

// True for each number in the switch, even when the page or a missing selection kept it from doing
// anything, so such a key does not fall through to the widget. Only an unknown number gives false.
bool CKeyCommandController::runShortcutAction(int function, QKeyEvent *event, CKVRootObject *root, int modifiers)
{
    const int pageIndex = m_host->mainPageIndex();
    const bool editor = pageIndex == kKeysPageEditor;
    const bool homeOrEditor = pageIndex == kKeysPageHome || editor;
    IFramework *framework = m_host->framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = m_host->currentPage();
    CZoToolController *tools = m_host->toolController();
    switch (function) {
    case FUNC_ZOOM_PAGE_FULL:
        if (editor)
            m_actions->changeViewZoom(-20, false);
        break;
    case FUNC_ORIGINAL_SIZE:
        if (editor)
            m_actions->changeViewZoom(m_actions->zoomNormalIndex(), false);
        break;
    case FUNC_SELECT_ALL:
        if (editor && page) {
            // While the selection operation is active the command goes to the pixel selection;
            // otherwise it selects the page's objects.
            if (framework && framework->getOperationCode() == kKeysOpSelection)
                m_actions->setParamForImageSelect({{QStringLiteral("type"), QStringLiteral("select")},
                                                   {QStringLiteral("action"), QStringLiteral("select_all")}});
            else
                page->selectAll();
        }
        break;
    case FUNC_BROWSE:
        if (homeOrEditor)
            m_actions->browse();
        break;
    case FUNC_COPY:
        if (editor)
            m_actions->copy();
        break;
    case FUNC_DESELECTED_ALL: {
        if (!editor || !page || m_host->isLeftButtonPressed() || !framework)
            break;
        const int operation = framework->getOperationCode();
        // Leaves the deselection out when an object is selected and the tool lies after POLYGON in
        // CZoToolController's list, unless the tool zooms or the operation is brush, eraser or
        // selection. The comparison depends on the order of that enumeration, so inserting a tool
        // there can change this rule.
        const bool skip = operation != kKeysOpBrush && operation != kKeysOpEraser && operation != kKeysOpSelection
                          && root && currentTool() > CZoToolController::POLYGON && !(tools && tools->isZoomTool());
        if (!skip)
            m_actions->setParamForImageSelect({{QStringLiteral("type"), QStringLiteral("select")},
                                               {QStringLiteral("action"), QStringLiteral("cancel")}});
        break;
    }
    case FUNC_REMOVE_GUIDE:
        if (editor && document)
            m_actions->clearGuides();
        break;
    case FUNC_HIDE_GUIDE:
        if (editor && document)
            m_actions->toggleGuidesHidden();
        break;
    case FUNC_LOCK_GUIDE:
        if (document)
            m_actions->toggleGuidesLocked();
        break;
    case FUNC_CREATE_GUIDE:
        m_actions->createGuideByDialog();
        break;
    case FUNC_CUSTOM_MASKS:
        // A selection on the canvas, or one picture selected.
        if (editor && page) {
            const QList<CKVRootObject *> selected = page->getSelectedObjects();
            const bool onePicture = selected.size() == 1 && selected.first()
                                    && selected.first()->GetType() == kKeysImageType;
            if (!page->getSelectionRect().isEmpty() || onePicture)
                m_actions->openCustomMaskDialog();
        }
        break;
    case FUNC_HIDE_OBJECT:
        if (editor)
            m_actions->hideLayerByShortCut();
        break;
    case FUNC_SHARE:
    case FUNC_UPLOAD:
        // The current page shared as a link, or handed on for upload.
        if (editor && m_host->isOnlineMode())
            m_actions->openEditDialog(function == FUNC_SHARE ? QStringLiteral("KvShareImage.qml")
                                                             : QStringLiteral("KvUploadToAlbum.qml"),
                                      QStringLiteral("picResource=edit"));
        break;
    case FUNC_QUIT:
        if (homeOrEditor)
            m_actions->closeWindow();
        break;
    case FUNC_RULER:
        if (editor)
            m_actions->toggleRuler();
        break;
    case FUNC_PASTE:
        if (editor)
            m_actions->paste();
        break;
    case FUNC_QUICK_COPY_PASTE:
        if (editor && root) {
            m_actions->copy();
            m_actions->paste();
        }
        break;
    case FUNC_CUT:
        if (editor) {
            // The copy has to come first; after deleteObj() the objects to copy would be gone.
            m_actions->copy();
            m_actions->deleteObj();
        }
        break;
    case FUNC_REDO:
    case FUNC_REDO_Z:
        if (editor)
            m_actions->redo();
        break;
    case FUNC_UNDO:
        if (editor)
            m_actions->undo();
        break;
    case FUNC_ZOOM_IN:
    case FUNC_ZOOM_OUT:
        if (editor)
            m_actions->zoomByStep(function == FUNC_ZOOM_IN);
        break;
    case FUNC_OPEN:
        if (homeOrEditor)
            emit menuFileOpenDocumet(QString());
        break;
    case FUNC_PRINT:
        if (editor)
            m_actions->openEditDialog(QStringLiteral("KvPrint.qml"), QStringLiteral("docType=normalImg"));
        break;
    case FUNC_NEW_CANVAS:
        // The question about a pending warp comes last in the condition, so it is not asked on a
        // page where the command does not apply.
        if (homeOrEditor && m_actions->confirmPendingPerspective())
            m_actions->openEditDialog(QStringLiteral("KvNewImage.qml"), QString());
        break;
    case FUNC_CREATE_BLANK_IMAGE:
        if (editor)
            m_actions->createBlankImage();
        break;
    case FUNC_SAVE:
        if (editor)
            m_actions->doSaveDocument();
        break;
    case FUNC_SAVE_AS_FILE:
        if (editor && m_actions->confirmPendingPerspective())
            m_actions->saveDocumentAs();
        break;
    case FUNC_SAVE_AS_IMAGE:
        if (editor && page && !page->getSelectedObjects().isEmpty())
            m_actions->doMenuSaveAsImageFile();
        break;
    case FUNC_FORMAT_LAYER_DOWN:
    case FUNC_FORMAT_LAYER_BOTTOM:
    case FUNC_FORMAT_LAYER_UP:
    case FUNC_FORMAT_LAYER_TOP:
        if (framework && page) {
            const int kind = function == FUNC_FORMAT_LAYER_DOWN     ? 2
                             : function == FUNC_FORMAT_LAYER_BOTTOM ? 3
                             : function == FUNC_FORMAT_LAYER_UP     ? 1
                                                                    : 0;
            if (CKVRootObject *layer = m_host->firstSelectedLayer())
                m_actions->arrangeObject(layer, kind);
        }
        m_actions->updateGroupRightAdjust();
        break;
    case FUNC_SHARE_PUZZLE_MODE:
    case FUNC_UPLOAD_PUZZLE_MODE:
        // Sharing and uploading need the online mode as well as enabled puzzle buttons; printing
        // and saving further down do without the online mode.
        if (m_host->isOnlineMode() && pageIndex == kKeysPagePuzzle && m_puzzleButtonsEnabled) {
            if (function == FUNC_SHARE_PUZZLE_MODE)
                emit notifyShareImage();
            else
                emit notifyUploadToAlbum();
        }
        break;
    case FUNC_ZOOM_IN_PUZZLE_MODE:
    case FUNC_ZOOM_OUT_PUZZLE_MODE: {
        const QString zoom =
            function == FUNC_ZOOM_IN_PUZZLE_MODE ? QStringLiteral("zoomIn") : QStringLiteral("zoomOut");
        if (pageIndex == kKeysPagePuzzle)
            emit notifyZoom(zoom);
        else if (pageIndex == kKeysPageBrowser)
            m_actions->browseShortcutKeyZoom(zoom);
        break;
    }
    case FUNC_PRINT_PUZZLE_MODE:
    case FUNC_SAVE_PUZZLE_MODE:
        if (pageIndex == kKeysPagePuzzle && m_puzzleButtonsEnabled) {
            if (function == FUNC_PRINT_PUZZLE_MODE)
                emit notifyPuzzlePrint();
            else
                emit notifyPuzzleSave();
        }
        break;
    case FUNC_SETTING_COLOR_LEVEL:
        if (editor && adjustTargetPasses(root))
            m_actions->showColorLevelDialog();
        break;
    case FUNC_COLOR_SELECTION:
        break;
    case FUNC_DELETE:
        if (editor)
            m_actions->doDeleteObj();
        break;
    case FUNC_MERGE_ROTATION_ATTRIBUTE:
        if (m_host->isCutterShown())
            emit notifyCutCanvas();
        if (modifiers == Qt::ControlModifier)
            m_actions->doMergeRotationAttribute();
        break;
    case FUNC_RIGHT_BROWSE_MODE:
    case FUNC_LEFT_BROWSE_MODE:
    case FUNC_UP_BROWSE_MODE:
    case FUNC_DOWN_BROWSE_MODE:
        if (pageIndex == kKeysPageBrowser) {
            const bool forward = function == FUNC_RIGHT_BROWSE_MODE || function == FUNC_DOWN_BROWSE_MODE;
            // Left and Right move by one picture, Up and Down by three. In the editor the same
            // four numbers go to the page as a nudge, which the release of the arrow key ends
            // through keyNudgeRelease().
            const int steps = function == FUNC_UP_BROWSE_MODE || function == FUNC_DOWN_BROWSE_MODE ? 3 : 1;
            if (forward)
                m_actions->forwardImage(steps);
            else
                m_actions->backImage(steps);
        } else if (editor && page) {
            page->keyNudgePress(event, false);
        }
        break;
    default:
        return false;
    }
    return true;
}

// Modifiers are compared for equality, so a listed letter with another combination does nothing,
// yet still answers true; keyPressEvent() does not use the answer. Escape and F5 are treated
// before the editor check because they act on other pages.
bool CKeyCommandController::runFixedKey(QKeyEvent *event, CKVRootObject *root, int modifiers)
{
    const int key = event->key();
    const int pageIndex = m_host->mainPageIndex();
    const bool editor = pageIndex == kKeysPageEditor;
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const int ctrlShiftAlt = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    const auto chooseTool = [this](const char *name) { emit notifyChooseLeftFunc(QLatin1String(name)); };
    // The selection-shape pop-up steps to its next shape of a kind.
    const auto nextShape = [this](const char *kind) { m_actions->switchNextShape(QLatin1String(kind)); };

    if (key == Qt::Key_Escape) {
        if (modifiers == none && (pageIndex == kKeysPagePuzzle || pageIndex == kKeysPageBrowser))
            emit notifyBrowseOrPuzzleClose();
        return true;
    }
    if (key == Qt::Key_F5) {
        if (pageIndex == kKeysPageHome)
            m_actions->connectToHostCorvathWebUrl();
        return true;
    }
    if (!editor)
        return false;

    CZoToolController *tools = m_host->toolController();
    // A held Space must not be recorded twice: recording again while the hand is on would store
    // the hand as the tool to return to.
    if (key == Qt::Key_Space && modifiers == none && !event->isAutoRepeat()) {
        CKVGraphicsView *view = m_host->currentView();
        if (m_host->isSpacePressed() || !tools || !view)
            return true;
        // Space again while the hand it brought still drags: the tool to go back to stays.
        if (tools->isMoveMode() && tools->getToolType() == CZoToolController::MOVE) {
            m_host->setSpacePressed(true);
            return true;
        }
        // Cursor and tool are stored before the switch to MOVE, and keyReleaseEvent() brings both
        // back. A tool with work of its own, such as the retouch pen or liquify, is dealt with
        // before the hand takes over.
        view->saveCursor();
        tools->recordToolType();
        switch (tools->getToolType()) {
        case CZoToolController::ADJUSTPEN:
            m_actions->doActivateImageEditing(false);
            break;
        case CZoToolController::MOVE:
            emit notifyMoveBtnIsUsed(true);
            break;
        case CZoToolController::LIQUEFY:
            m_actions->applyToolParams(m_host->getSelectedObject(),
                                       {{QStringLiteral("type"), QStringLiteral("select_grab_tool")}});
            break;
        default:
            break;
        }
        m_host->setSpacePressed(true);
        tools->setToolType(CZoToolController::MOVE, QVariantMap(), true);
        return true;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && modifiers == none && !m_host->isLeftButtonPressed()) {
        // The first digit opens a window of 1000 ms, and digits within it are combined by
        // opacityForDigit(). The time runs from the first digit and later ones do not extend it: 4
        // then 5 sends 40 and 45, and the timer sends 45 again as final. The timer is tied to this
        // object, so it lapses if the controller is destroyed.
        const bool pending = m_digitPending;
        setQmlTransparent(key, pending, false);
        if (!pending) {
            m_digitPending = true;
            m_qmlTransparent = true;
            QTimer::singleShot(1000, this, [this, key] {
                m_digitPending = false;
                m_qmlTransparent = false;
                setQmlTransparent(key, true, true);
            });
        }
        return true;
    }
    if ((key == Qt::Key_BracketLeft || key == Qt::Key_BracketRight) && modifiers == none
        && !m_host->isLeftButtonPressed()) {
        changeBrushSize(key == Qt::Key_BracketRight);
        return true;
    }
    if (key == Qt::Key_Alt || key == Qt::Key_Shift) {
        pressAltTools(event);
        return true;
    }

    // Picture adjustments started by a letter go through the same target check as the colour level
    // shortcut.
    const auto photoCommand = [&](const char *function) {
        if (adjustTargetPasses(root))
            m_actions->openObjectPhotoFunc(QLatin1String(function));
    };
    switch (key) {
    case Qt::Key_B:
        if (modifiers == none)
            chooseTool("graffiti");
        else if (modifiers == ctrl)
            photoCommand("color balance");
        break;
    case Qt::Key_C:
        if (modifiers == none) {
            m_actions->setAction(CZoToolController::SELECT);
            m_actions->setTabAddObject(false);
            IFramework *framework = m_host->framework();
            IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
            IKvPage *page = m_host->currentPage();
            if (document && page) {
                // Written before the crop frame appears, so the two properties hold the page size
                // from before cropping.
                document->setProperty(QStringLiteral("zoom_CanvasPageWidth"), page->getSize().width());
                document->setProperty(QStringLiteral("zoom_CanvasPageHeight"), page->getSize().height());
            }
            m_actions->doSetCutterVisable(true);
            // With shortcuts disabled, Ctrl+E and Ctrl+G below do nothing until they are enabled
            // again; keyPressEvent() filters the other keys while the frame is shown.
            m_host->setShortcutEnabled(false);
        } else if (modifiers == shift) {
            chooseTool("cut_slice");
        }
        break;
    case Qt::Key_D:
        if (modifiers == none)
            emit resetForegroundandBackgroundColors();
        break;
    case Qt::Key_E:
        if (modifiers == none)
            chooseTool("eraser");
        else if (modifiers == ctrl && m_host->getShortcutEnabled())
            m_actions->mergeSelectedObjects();
        break;
    case Qt::Key_G:
        if (modifiers == none) {
            chooseTool("bucket");
        } else if (modifiers == ctrl && m_host->getShortcutEnabled() && m_host->framework() && m_host->currentPage()) {
            const int count = m_host->currentPage()->getSelectedObjects().size();
            // The warp is ended only when there is something to group, and a false answer, given
            // while Space moves the canvas, leaves the layers as they are.
            if (count > 0 && m_actions->finishWarpBeforeDocumentChange())
                m_actions->createGroupObject(count);
        }
        break;
    case Qt::Key_I:
        if (modifiers == none)
            emit notifyDoStrawTool();
        else if (modifiers == ctrl)
            m_actions->invertImage();
        else if (modifiers == ctrlShift) {
            if (IKvPage *page = m_host->currentPage(); page && !page->getSelectionRect().isEmpty())
                m_actions->invertCanvasSelection();
        } else if (modifiers == ctrlShiftAlt) {
            m_actions->openEditDialog(QStringLiteral("KvExifInfo.qml"), QString());
        }
        break;
    case Qt::Key_L:
        if (modifiers == none)
            chooseTool("polygon");
        else if (modifiers == shift)
            nextShape("POLYGON");
        break;
    case Qt::Key_M:
        if (modifiers == none)
            chooseTool("selection");
        else if (modifiers == shift)
            nextShape("SELECTION");
        else if (modifiers == ctrl)
            photoCommand("curve");
        break;
    case Qt::Key_N:
        if (modifiers == ctrlShift)
            m_actions->createBlankImage();
        break;
    case Qt::Key_P:
        if (modifiers == none)
            chooseTool("bezier");
        break;
    case Qt::Key_S:
        if (modifiers == none)
            chooseTool("clonepen");
        else if (modifiers == ctrlShiftAlt)
            m_actions->exportSlices();
        break;
    case Qt::Key_T:
        if (modifiers == none)
            chooseTool("text");
        else if (modifiers == ctrl)
            chooseTool("deform");
        break;
    case Qt::Key_U:
        if (modifiers == none)
            chooseTool("shape");
        else if (modifiers == ctrl)
            photoCommand("hue");
        else if (modifiers == ctrlShift)
            m_actions->decoloration();
        break;
    case Qt::Key_V:
        if (modifiers == none) {
            m_actions->setAction(CZoToolController::SELECT);
            m_actions->notifyCurrentToolChanged(QStringLiteral("select_tool"));
            m_actions->doSelect();
            chooseTool("select");
        }
        break;
    case Qt::Key_W:
        if (modifiers == none)
            chooseTool("lasso");
        else if (modifiers == shift)
            nextShape("LASSO");
        else if (modifiers == ctrl)
            emit notifyCloseCurProject();
        break;
    case Qt::Key_X:
        if (modifiers == none)
            emit swapForegroundandBackgroundColors();
        break;
    case Qt::Key_Z:
        // Only when no zoom tool is active: a repeated Z would otherwise turn a zoom-out that Alt
        // switched to back into zoom-in.
        if (modifiers == none && tools && !tools->isZoomTool())
            tools->setZoomTool(CZoToolController::ZOOMIN);
        break;
    default:
        return false;
    }
    return true;
}

// Alt borrows another behaviour for the current tool until its release: the eyedropper for bucket
// and brush, the other direction for zooming, the clone_selection cursor for the clone brush.
// Shift comes here too but changes nothing.
void CKeyCommandController::pressAltTools(QKeyEvent *event)
{
    CZoToolController *tools = m_host->toolController();
    if (!tools)
        return;
    if (event->key() == Qt::Key_Alt) {
        m_altEyedropper = false;
        const int tool = tools->getToolType();
        if ((tool == CZoToolController::BUCKETPEN || tool == CZoToolController::NEWGRAFFITI)
            && !event->isAutoRepeat()) {
            // Marks the eyedropper as borrowed, so the release does not leave one that the user
            // picked as a tool.
            m_altEyedropper = true;
            if (CKVGraphicsView *view = m_host->currentView())
                view->saveCursor();
            tools->recordToolType();
            tools->setToolType(CZoToolController::STRAWTOOL, QVariantMap(), true);
            return;
        }
    }
    if (tools->isZoomTool()) {
        if (event->key() == Qt::Key_Alt)
            tools->toggleZoomTool();
        return;
    }
    IFramework *framework = m_host->framework();
    if (event->key() != Qt::Key_Alt || event->isAutoRepeat() || tools->getToolType() != CZoToolController::ADJUSTPEN
        || !framework)
        return;
    // All three parameters must be present before two of them are compared, without regard to
    // case. On release the same type and pen_type tests lead to updatePainterRadius().
    const QVariantMap params = framework->getToolParams();
    if (!params.contains(QStringLiteral("type")) || !params.contains(QStringLiteral("pen_type"))
        || !params.contains(QStringLiteral("pen_width")))
        return;
    if (params.value(QStringLiteral("type")).toString().compare(QLatin1String("graffito"), Qt::CaseInsensitive) != 0
        || params.value(QStringLiteral("pen_type")).toString().compare(QLatin1String("clone"), Qt::CaseInsensitive) != 0)
        return;
    // A pixel tool needs a target that passes at the last mouse position, or the cursor stays as
    // it is.
    if (tools->isPixelTool() && !tools->checkToolTarget(m_host->lastMouseScenePos(), false))
        return;
    m_host->setToolCursor(QStringLiteral("clone_selection"), 0);
}

void CKeyCommandController::changeBrushSize(bool larger)
{
    const int tool = currentTool();
    if (tool == CZoToolController::NEWGRAFFITI || tool == CZoToolController::GRAFFITI
        || tool == CZoToolController::ERASEBRUSH) {
        int radius = m_painterRadius;
        // The step comes from the current size. Results are held between 1 and 1000: with a step
        // of 10, going up from 995 gives 1000 and going down from 5 gives 1.
        const int step = UtilFunction::getNumberStep(radius);
        radius = larger ? qMin(1000, radius + step) : qMax(1, radius - step);
        m_painterRadius = radius;
        m_actions->setParamForPainter(QStringLiteral("radius"), QVariant(radius));
        emit notifyAttributeChanged(QStringLiteral("brush"), radius);
    } else if (tool == CZoToolController::ADJUSTPEN) {
        const QString brush = m_retouchBrushKey;
        int width = m_retouchPenWidth;
        const int step = UtilFunction::getNumberStep(width);
        if (larger) {
            width += step;
            static const QStringList fine = {QStringLiteral("finger"), QStringLiteral("clone"),
                                             QStringLiteral("erase"), QStringLiteral("restore"),
                                             QStringLiteral("clean")};
            // The first matching list sets the upper limit, 255 before 1000. Shrinking stops at 1
            // whatever the brush.
            if (fine.contains(brush))
                width = qMin(255, width);
            else if (isRetouchBrush(brush))
                width = qMin(1000, width);
        } else {
            width = qMax(1, width - step);
        }
        m_retouchPenWidth = width;
        // The width is stored in any case, but goes to the cache and out as a signal only while
        // the flag is set. The flag is then cleared, and setRetouchPen() has to set it for the
        // next report.
        if (m_widthByKey) {
            m_actions->updateCacheParam(brush, QStringLiteral("pen_width"), QVariant(width));
            emit notifyAttributeChanged(brush, width);
        }
        m_widthByKey = false;
    }
}

// Ends what a press began. Of the press gates it repeats only those whose widget or object needs
// the release itself, the visual program, the warp and the slice, before it puts tools and cursors
// back.
void CKeyCommandController::keyReleaseEvent(QKeyEvent *event)
{
    if (m_host->isProgramRunning()) {
        m_host->passKeyRelease(event);
        return;
    }
    if (m_host->warpKeyReleaseEvent(event))
        return;
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    const int key = event->key();
    if (currentTool() == CZoToolController::CUT_SLICE) {
        if (CKVRootObject *slice = page->getSliceObject()) {
            QGraphicsItem *item = slice->GetGraphicsItemPtr();
            if (keysIsModifierKey(key)) {
                if (item && item->scene())
                    item->scene()->sendEvent(item, event);
                return;
            }
            if (item && item->scene() && item->scene()->mouseGrabberItem() == item)
                return;
        }
    }
    if (key == Qt::Key_Space) {
        // While text is being typed the space belongs to the text, and no tool is reset.
        if (m_host->isTypingText())
            return;
    }
    if (key == Qt::Key_Alt)
        emit notifyAltPressed(false);
    if (key == Qt::Key_Shift && (m_host->isDialogOpen(QStringLiteral("KvPageMoreMain.qml")) || m_aigcExpVideo))
        m_shiftEntered = false;
    IFramework *framework = m_host->framework();
    if (framework && framework->getOperationCode() == kKeysOpSelection) {
        // Asked after the modifier went up, so the cursor follows the ones still held.
        if (CKVRootObject *selection = page->getSelectionObject())
            refreshSelectionCursor(selection, keysHeldModifiers(event));
    }
    if (m_host->mainPageIndex() != kKeysPageEditor)
        return;

    CZoToolController *tools = m_host->toolController();
    switch (key) {
    case Qt::Key_Space:
        // Some platforms send pairs of release and press while a key is held; reacting to them
        // would end the hand early.
        if (event->isAutoRepeat())
            return;
        m_host->setSpacePressed(false);
        // With the button still down the release of the drag ends the hand instead.
        if (tools && framework && framework->getOperationCode() == kKeysOpHand && !m_host->isLeftButtonPressed()) {
            // Undoes recordToolType() and saveCursor() from the press. The check for the hand
            // operation above keeps a tool that was chosen meanwhile.
            tools->resetToolType();
            if (CKVGraphicsView *view = m_host->currentView())
                view->restoreCursor();
            m_host->setSpaceMoveState(false);
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        page->keyNudgeRelease(event, false);
        break;
    case Qt::Key_Alt:
        if (!tools)
            break;
        if (tools->getToolType() == CZoToolController::STRAWTOOL) {
            if (event->isAutoRepeat() || !m_altEyedropper)
                break;
            m_altEyedropper = false;
            tools->resetToolType();
            if (CKVGraphicsView *view = m_host->currentView())
                view->restoreCursor();
            emit notifyUpToolLabl(QStringLiteral("INIT"));
        } else if (!event->isAutoRepeat()) {
            // A missing parameter reads as an empty string and fails the comparison, so no
            // contains() check is needed. The clone brush has updatePainterRadius() follow the
            // cursor set on the press, and a zoom tool is toggled back from what Alt made it.
            const QVariantMap params = framework ? framework->getToolParams() : QVariantMap();
            const bool clone = tools->getToolType() == CZoToolController::ADJUSTPEN
                               && params.value(QStringLiteral("type")).toString().compare(
                                      QLatin1String("graffito"), Qt::CaseInsensitive) == 0
                               && params.value(QStringLiteral("pen_type")).toString().compare(
                                      QLatin1String("clone"), Qt::CaseInsensitive) == 0;
            if (clone)
                m_host->updatePainterRadius();
            else if (tools->isZoomTool())
                tools->toggleZoomTool();
        }
        break;
    default:
        break;
    }
}
