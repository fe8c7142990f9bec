// All keyboard shortcuts of the editor: the gates of the special modes, the
// shortcut table's actions, the fixed single keys, the temporary tools
// (Space for the hand, Alt for the eyedropper or the other zoom), the opacity
// digits and the brush-size brackets.

#include "mainwindow/KVMainWindowPrivate.h"
#include "imaging/KvWarpUIControl.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "imaging/KvToningUIControl.h"
#include "document/LayerListController.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "mainwindow/KVMainWindowToolHost.h"
#include "media/KVSoundController.h"
#include "objects/TextFontHelper.h"
#include "slicing/SlicingController.h"
#include "ui/PopupTool.h"
#include "util/KVLog.h"
#include "util/ShortCutKeyManage.h"
#include "vpfront/KVVPController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <kvpainter/IKvControllerApi.h>

#include <QDataStream>
#include <QDebug>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>

namespace {

// Shortcut table action numbers.
enum ShortcutFunction {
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

constexpr int kPageHome = 0;
constexpr int kPageEditor = 1;
constexpr int kPagePuzzle = 2;
constexpr int kPageBrowser = 3;

constexpr int kSvgObjectType = 11500;
constexpr int kBezierObjectType = 10310;
constexpr int kBezierPenSubType = 13001;
constexpr int kSvgStateSubType = 13002;
constexpr int kImageType = 3;

const Qt::KeyboardModifiers kModifierMask = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier
                                            | Qt::MetaModifier;

// The held modifiers: the keyboard's live state, else the event's own.
int heldModifiers(const QKeyEvent *event)
{
    Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers() & kModifierMask;
    if (held == Qt::NoModifier)
        held = event->modifiers() & kModifierMask;
    return int(held);
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta;
}

// Commands of subsystems still to come: each logs what was asked and gives
// the text that tells the user on screen that it is not there yet.
QString commandNotAvailable(const QString &command, const QString &text)
{
    writeLog(command + QStringLiteral(": not available yet"));
    return text;
}

QString browserNotAvailable(const QString &command)
{
    return commandNotAvailable(command,
                               trText("IDS_BROWSER_NOT_AVAILABLE", "The picture browser is not available yet."));
}

QString soundEditingNotAvailable(int function)
{
    return commandNotAvailable(QStringLiteral("sound editor action %1").arg(function),
                               trText("IDS_SOUND_EDIT_NOT_AVAILABLE", "Editing sounds is not available yet."));
}

QString sliceExportNotAvailable()
{
    return commandNotAvailable(QStringLiteral("export slices"),
                               trText("IDS_SLICE_EXPORT_NOT_AVAILABLE", "Exporting slices is not available yet."));
}

} // namespace

void CKVMainWindow::refreshSelectionCursor(CKVRootObject *selection, int modifiers)
{
    QGraphicsItem *item = selection->GetGraphicsItemPtr();
    const QPointF scenePos = lastMouseScenePos();
    const QPointF local = item ? item->mapFromScene(scenePos) : scenePos;
    setSelectionCursor(selection->getCurrentCursor(local, Qt::KeyboardModifiers(modifiers)));
}

void CKVMainWindow::keyPressEvent(int key, int modifiers, bool isAutoRepeat)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), isAutoRepeat, 1);
    keyPressEvent(&event);
}

void CKVMainWindow::keyReleaseEvent(int key, int modifiers, bool isAutoRepeat)
{
    QKeyEvent event(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), QString(), isAutoRepeat, 1);
    keyReleaseEvent(&event);
}

void CKVMainWindow::setKeyPressEvent(bool bKey)
{
    d->shell.keyBlocked = bKey;
}

bool CKVMainWindow::isKeyPressBlocked() const
{
    return d->shell.keyBlocked;
}

void CKVMainWindow::setShiftEntered(bool entered)
{
    d->shell.shiftEntered = entered;
}

bool CKVMainWindow::isShiftEntered() const
{
    return d->shell.shiftEntered;
}

void CKVMainWindow::setAigcExpVideo(bool on)
{
    d->shell.aigcExpVideo = on;
}

void CKVMainWindow::setPuzzleBtnEnabled(bool enabled)
{
    d->shell.puzzleButtonsEnabled = enabled;
}

void CKVMainWindow::setMouseLeftState(bool pressed)
{
    d->canvas.leftButtonPressed = pressed;
}

int CKVMainWindow::painterRadius() const
{
    return d->shell.painterRadius;
}

void CKVMainWindow::setPainterRadius(int radius)
{
    d->shell.painterRadius = radius;
}

QString CKVMainWindow::retouchBrushKey() const
{
    return d->shell.retouchBrushKey;
}

int CKVMainWindow::retouchPenWidth() const
{
    return d->shell.retouchPenWidth;
}

void CKVMainWindow::setRetouchPen(const QString &brushKey, int width, bool widthByKey)
{
    d->shell.retouchBrushKey = brushKey;
    d->shell.retouchPenWidth = width;
    d->shell.widthByKey = widthByKey;
}

bool CKVMainWindow::isRetouchBrush(const QString &brushKey)
{
    static const QStringList brushes = {QStringLiteral("bright"),       QStringLiteral("dark"),
                                        QStringLiteral("blur_filter"),  QStringLiteral("sharp_filter"),
                                        QStringLiteral("finger"),       QStringLiteral("clone")};
    return brushes.contains(brushKey);
}

int CKVMainWindow::opacityForDigit(int digit, bool pending, int previous)
{
    if (!pending)
        return digit == 0 ? 100 : digit * 10;
    int first = previous % 10;
    if (first == 0)
        first = (previous / 10) % 10;
    return first * 10 + digit;
}

bool CKVMainWindow::isQmlTransparent() const
{
    return d->shell.qmlTransparent;
}

void CKVMainWindow::setQmlTransparent(int key, bool cont, bool final)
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
        const QString brush = d->shell.retouchBrushKey;
        if (brush == QLatin1String("clone") || brush == QLatin1String("erase") || brush == QLatin1String("restore"))
            mode = QStringLiteral("adjust_") + brush;
        break;
    }
    default:
        break;
    }
    if (final) {
        emit notifyUpdateTransparent(d->shell.opacityPercent, mode, false);
        return;
    }
    d->shell.opacityPercent = opacityForDigit(key - Qt::Key_0, cont, d->shell.opacityPercent);
    emit notifyUpdateTransparent(d->shell.opacityPercent, mode, true);
}

void CKVMainWindow::keyPressEvent(QKeyEvent *event)
{
    if (handleKeyGates(event))
        return;

    const int key = event->key();
    const int modifiers = heldModifiers(event);
    if (key == Qt::Key_Alt)
        emit notifyAltPressed(true);
    CShortCutKeyManage *keys = d->construct.shortCutKeys.get();
    const int function = keys ? keys->getFunctionByKey(event) : -1;
    if (key == Qt::Key_Shift && (dialogContainer(QStringLiteral("KvPageMoreMain.qml")) || d->shell.aigcExpVideo))
        d->shell.shiftEntered = true;

    // With the crop frame up only the keys that act on it go on.
    if (isCutterShown()) {
        static const QList<int> cropKeys = {Qt::Key_Space,  Qt::Key_Minus,  Qt::Key_R,    Qt::Key_Return,
                                            Qt::Key_Escape, Qt::Key_Equal, Qt::Key_Plus};
        if (!cropKeys.contains(key)) {
            QWidget::keyPressEvent(event);
            return;
        }
    }

    CKVRootObject *root = nullptr;
    if (IKvPage *page = getCurrentPage()) {
        IFramework *framework = d->services.framework;
        const int operation = framework ? framework->getOperationCode() : 0;
        CKVRootObject *selection = page->getSelectionObject();
        if (selection && operation == kOpSelection) {
            if (modifiers & (Qt::ShiftModifier | Qt::AltModifier))
                refreshSelectionCursor(selection, modifiers);
            if (framework->getGlobalParam(QStringLiteral("key_selection")) == QLatin1String("polygon")
                && key == Qt::Key_Backspace && selection->setActionProperty(229, key))
                return;
        }
        const QList<CKVRootObject *> selected = page->getSelectedObjects();
        root = selected.isEmpty() ? nullptr : selected.first();
        // A picture showing a filter preview takes no keys (Space still moves a warp or liquify preview).
        if (root && root->GetType() == kImageType && root->GetSubType() != 100 && root->isPreview()
            && d->ui.mainPageIndex == kPageEditor && !(key == Qt::Key_Space && getFilterState()))
            return;
    }

    if (function < 0 || !runShortcutAction(function, event, root, modifiers))
        QWidget::keyPressEvent(event);
    runFixedKey(event, root, modifiers);
}

bool CKVMainWindow::handleKeyGates(QKeyEvent *event)
{
    const int key = event->key();
    if (d->shell.keyBlocked)
        return true;
    if (d->services.brushController && d->services.brushController->isBusy())
        return true;

    // Layer-mask editing: only Escape, which ends it.
    if (d->records.layerMaskType != -1) {
        if (key == Qt::Key_Escape) {
            if (d->layerList)
                d->layerList->exitMaskEditMode(-1);
            setLayerMaskEditState(-1);
            setLayerMaskType(-1);
        }
        return true;
    }

    // Perspective warp: Escape cancels, Return confirms; undo and redo act on the warp.
    if (isPerspectiveWarp()) {
        if (key == Qt::Key_Escape)
            doPerspectiveWarp(0);
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            doPerspectiveWarp(3);
        else if (event->matches(QKeySequence::Undo))
            undo();
        else if (event->matches(QKeySequence::Redo))
            redo();
        return true;
    }

    // A warp has the first say; Space goes on to the window's hand.
    if (isWarpMode() && warpUIControl()->keyPressEvent(event))
        return true;

    // Slicing: Delete and the modifiers go to the slice object; nothing while it is dragged.
    IKvPage *page = getCurrentPage();
    if (page && currentTool() == CZoToolController::CUT_SLICE) {
        if (CKVRootObject *slice = page->getSliceObject()) {
            QGraphicsItem *item = slice->GetGraphicsItemPtr();
            if (key == Qt::Key_Delete || isModifierKey(key)) {
                if (item && item->scene())
                    item->scene()->sendEvent(item, event);
                return true;
            }
            if (item && item->scene() && item->scene()->mouseGrabberItem() == item)
                return true;
        }
    }

    // A running visual program: Ctrl+C copies its blocks, other keys reach only the widget.
    if (isProgramRunning()) {
        if (key == Qt::Key_C && heldModifiers(event) == Qt::ControlModifier) {
            CKVAppInstance *instance = CKVAppInstance::GetInstance();
            if (CKVVPController *program = instance ? instance->getVPController() : nullptr)
                program->copyBlocks();
            event->accept();
        } else {
            QWidget::keyPressEvent(event);
        }
        return true;
    }

    // The sound dialogs.
    const auto visibleDialog = [this](const char *name) {
        QWidget *container = dialogContainer(QLatin1String(name));
        return container && container->isVisible();
    };
    if (visibleDialog("KvAudioRecorder.qml") || visibleDialog("KvTextToSpeech.qml"))
        return true;
    if (visibleDialog("KvAudioCutting.qml")) {
        CShortCutKeyManage *keys = d->construct.shortCutKeys.get();
        const int function = keys ? keys->getFunctionByKey(event) : -1;
        if (function == FUNC_REDO || function == FUNC_REDO_Z || function == FUNC_UNDO || function == FUNC_DELETE)
            showNotAvailableMessage(soundEditingNotAvailable(function));
        return true;
    }

    qDebug() << "keyPressEvent:" << key;
    return isSvgType() && keyPressEventSVG(event);
}

bool CKVMainWindow::keyPressEventSVG(QKeyEvent *event)
{
    CKVRootObject *selected = getSelectedObject();
    if (!selected)
        return false;
    CKVRootObject *parent = selected->parentObject();
    CKVRootObject *target = parent ? parent : selected;
    const bool applies = selected->GetType() == kSvgObjectType || (parent && parent->GetType() == kSvgObjectType)
                         || (!parent && selected->GetType() == kBezierObjectType
                             && selected->GetSubType() == kBezierPenSubType);
    if (!applies)
        return false;
    if (target->GetSubType() != kBezierPenSubType) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        target->GetAttribute(7, out);
        QDataStream in(bytes);
        QString state;
        bool flag = false;
        in >> state >> flag;
        const bool editing = !state.isEmpty()
                             && (flag || (state != QLatin1String("add") && state != QLatin1String("open")));
        if (!editing || target->GetSubType() == kSvgStateSubType)
            return false;
        qDebug() << "---keyPressEventSVG---" << state;
    }
    CShortCutKeyManage *keys = d->construct.shortCutKeys.get();
    int code = keys ? keys->getFunctionByKey(event) : -1;
    IFramework *framework = d->services.framework;
    if (code == -1 && framework && framework->getOperationCode() == kOpBezierPen
        && !(heldModifiers(event) & Qt::ControlModifier))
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

void CKVMainWindow::openEditDialog(const QString &qmlName, const QString &pageData)
{
    showDialog(qmlName, pageData, true, 0, 0, width(), height(), true);
}

bool CKVMainWindow::runShortcutAction(int function, QKeyEvent *event, CKVRootObject *root, int modifiers)
{
    const int pageIndex = d->ui.mainPageIndex;
    const bool editor = pageIndex == kPageEditor;
    const bool homeOrEditor = pageIndex == kPageHome || editor;
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = getCurrentPage();
    CZoToolController *tools = toolController();
    switch (function) {
    case FUNC_ZOOM_PAGE_FULL:
        if (editor)
            changeViewZoom(-20, false);
        break;
    case FUNC_ORIGINAL_SIZE:
        if (editor)
            changeViewZoom(d->ui.zoomNormalIndex, false);
        break;
    case FUNC_SELECT_ALL:
        if (editor && page) {
            if (framework && framework->getOperationCode() == kOpSelection)
                setParamForImageSelect({{QStringLiteral("type"), QStringLiteral("select")},
                                        {QStringLiteral("action"), QStringLiteral("select_all")}});
            else
                page->selectAll();
        }
        break;
    case FUNC_BROWSE:
        if (homeOrEditor)
            showNotAvailableMessage(browserNotAvailable(QStringLiteral("browse()")));
        break;
    case FUNC_COPY:
        if (editor)
            copy();
        break;
    case FUNC_DESELECTED_ALL: {
        if (!editor || !page || d->canvas.leftButtonPressed || !framework)
            break;
        const int operation = framework->getOperationCode();
        const bool skip = operation != kOpBrush && operation != kOpEraser && operation != kOpSelection && root
                          && currentTool() > CZoToolController::POLYGON && !(tools && tools->isZoomTool());
        if (!skip)
            setParamForImageSelect({{QStringLiteral("type"), QStringLiteral("select")},
                                    {QStringLiteral("action"), QStringLiteral("cancel")}});
        break;
    }
    case FUNC_REMOVE_GUIDE:
        if (editor && document)
            clearGuides();
        break;
    case FUNC_HIDE_GUIDE:
        if (editor && document)
            toggleGuidesHidden();
        break;
    case FUNC_LOCK_GUIDE:
        if (document)
            toggleGuidesLocked();
        break;
    case FUNC_CREATE_GUIDE:
        createGuideByDialog();
        break;
    case FUNC_CUSTOM_MASKS:
        if (editor && page
            && (!page->getSelectionRect().isEmpty() || (page->getSelectedObjects().size() == 1))) {
            d->shell.customMaskSource = QImage();
            openEditDialog(QStringLiteral("KvShowCustomMaskDialog.qml"), QStringLiteral("picResource=edit"));
        }
        break;
    case FUNC_HIDE_OBJECT:
        if (editor)
            d->layerList->doHideLayerByShortCut();
        break;
    case FUNC_SHARE:
    case FUNC_UPLOAD:
        if (editor)
            writeLog(QStringLiteral("share and upload shortcuts: online mode is not available yet"));
        break;
    case FUNC_QUIT:
        if (homeOrEditor)
            close();
        break;
    case FUNC_RULER:
        if (editor) {
            d->ui.showRuler = !d->ui.showRuler;
            setCurrentPage(QStringLiteral("KvImageCombine"));
        }
        break;
    case FUNC_PASTE:
        if (editor)
            paste();
        break;
    case FUNC_QUICK_COPY_PASTE:
        if (editor && root) {
            copy();
            paste();
        }
        break;
    case FUNC_CUT:
        if (editor) {
            copy();
            deleteObj();
        }
        break;
    case FUNC_REDO:
    case FUNC_REDO_Z:
        if (editor)
            redo();
        break;
    case FUNC_UNDO:
        if (editor)
            undo();
        break;
    case FUNC_ZOOM_IN:
    case FUNC_ZOOM_OUT:
        if (editor)
            zoomByStep(function == FUNC_ZOOM_IN);
        break;
    case FUNC_OPEN:
        if (homeOrEditor)
            emit menuFileOpenDocumet(QString());
        break;
    case FUNC_PRINT:
        if (editor)
            openEditDialog(QStringLiteral("KvPrint.qml"), QStringLiteral("docType=normalImg"));
        break;
    case FUNC_NEW_CANVAS:
        if (homeOrEditor && (!hasPendingPerspectiveWarp() || askApplyPerspective()))
            openEditDialog(QStringLiteral("KvNewImage.qml"), QString());
        break;
    case FUNC_CREATE_BLANK_IMAGE:
        if (editor) {
            const QVariantMap info = docInfo();
            createBlankImage(trText("IDS_USER_NULL_IMAGENAME", "Blank image"),
                             info.value(QStringLiteral("docWidth")).toInt(),
                             info.value(QStringLiteral("docHeight")).toInt(), QColor(Qt::transparent), true, false);
        }
        break;
    case FUNC_SAVE:
        if (editor)
            doSaveDocument();
        break;
    case FUNC_SAVE_AS_FILE:
        if (editor && (!hasPendingPerspectiveWarp() || askApplyPerspective()))
            saveDocumentImpl(nullptr);
        break;
    case FUNC_SAVE_AS_IMAGE:
        if (editor && page && !page->getSelectedObjects().isEmpty())
            doMenuSaveAsImageFile();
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
            const QList<CKVRootObject *> layers = page->getSelectedObjects();
            if (!layers.isEmpty() && layers.first())
                arrangeObject(0, layers.first(), kind);
        }
        updateGroupRightAdjust();
        break;
    case FUNC_SHARE_PUZZLE_MODE:
    case FUNC_UPLOAD_PUZZLE_MODE:
        break; // Online mode only.
    case FUNC_ZOOM_IN_PUZZLE_MODE:
    case FUNC_ZOOM_OUT_PUZZLE_MODE: {
        const QString zoom = function == FUNC_ZOOM_IN_PUZZLE_MODE ? QStringLiteral("zoomIn") : QStringLiteral("zoomOut");
        if (pageIndex == kPagePuzzle)
            emit notifyZoom(zoom);
        else if (pageIndex == kPageBrowser)
            showNotAvailableMessage(browserNotAvailable(QStringLiteral("browseShortcutKeyZoom(%1)").arg(zoom)));
        break;
    }
    case FUNC_PRINT_PUZZLE_MODE:
    case FUNC_SAVE_PUZZLE_MODE:
        if (pageIndex == kPagePuzzle && d->shell.puzzleButtonsEnabled) {
            if (function == FUNC_PRINT_PUZZLE_MODE)
                emit notifyPuzzlePrint();
            else
                emit notifyPuzzleSave();
        }
        break;
    case FUNC_SETTING_COLOR_LEVEL:
        if (editor && root && root->isVisible() && !root->isLocked())
            showColorLevelDialog();
        break;
    case FUNC_COLOR_SELECTION:
        break;
    case FUNC_DELETE:
        if (editor)
            doDeleteObj();
        break;
    case FUNC_MERGE_ROTATION_ATTRIBUTE:
        if (isCutterShown())
            emit notifyCutCanvas();
        if (modifiers == Qt::ControlModifier)
            doMergeRotationAttribute();
        break;
    case FUNC_RIGHT_BROWSE_MODE:
    case FUNC_LEFT_BROWSE_MODE:
    case FUNC_UP_BROWSE_MODE:
    case FUNC_DOWN_BROWSE_MODE:
        if (pageIndex == kPageBrowser) {
            const bool forward = function == FUNC_RIGHT_BROWSE_MODE || function == FUNC_DOWN_BROWSE_MODE;
            const int steps = function == FUNC_UP_BROWSE_MODE || function == FUNC_DOWN_BROWSE_MODE ? 3 : 1;
            const QString command = forward ? QStringLiteral("forwardImage(%1)") : QStringLiteral("backImage(%1)");
            showNotAvailableMessage(browserNotAvailable(command.arg(steps)));
        } else if (editor && page) {
            page->keyNudgePress(event, false);
        }
        break;
    default:
        return false;
    }
    return true;
}

bool CKVMainWindow::runFixedKey(QKeyEvent *event, CKVRootObject *root, int modifiers)
{
    const int key = event->key();
    const int pageIndex = d->ui.mainPageIndex;
    const bool editor = pageIndex == kPageEditor;
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const int ctrlShiftAlt = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    const auto chooseTool = [this](const char *name) { emit notifyChooseLeftFunc(QLatin1String(name)); };
    // The selection-shape pop-up steps to its next shape of a kind.
    const auto nextShape = [this](const char *kind) {
        if (CPopupTool *popup = d->construct.popupTool)
            popup->switchNextShape(QLatin1String(kind));
    };
    const auto toningControl = [this]() -> CKvToningUIControl * { return d->services.toningControl; };

    if (key == Qt::Key_Escape) {
        if (modifiers == none && (pageIndex == kPagePuzzle || pageIndex == kPageBrowser))
            emit notifyBrowseOrPuzzleClose();
        return true;
    }
    if (key == Qt::Key_F5) {
        if (pageIndex == kPageHome)
            writeLog(QStringLiteral("F5: the partner pages are not available yet"));
        return true;
    }
    if (!editor)
        return false;

    CZoToolController *tools = toolController();
    if (key == Qt::Key_Space && modifiers == none && !event->isAutoRepeat()) {
        CKVGraphicsView *view = d->services.currentView;
        if (d->canvas.spacePressed || !tools || !view)
            return true;
        // Space again while the hand it brought still drags: the tool to go back to stays.
        if (tools->isMoveMode() && tools->getToolType() == CZoToolController::MOVE) {
            d->canvas.spacePressed = true;
            return true;
        }
        view->saveCursor();
        tools->recordToolType();
        switch (tools->getToolType()) {
        case CZoToolController::ADJUSTPEN:
            if (CKVMainWindowToolHost *host = d->canvas.toolHost)
                host->doActivateImageEditing(false);
            break;
        case CZoToolController::MOVE:
            emit notifyMoveBtnIsUsed(true);
            break;
        case CZoToolController::LIQUEFY:
            if (IFramework *framework = d->services.framework)
                framework->setToolParams({{QStringLiteral("type"), QStringLiteral("select_grab_tool")}});
            break;
        default:
            break;
        }
        d->canvas.spacePressed = true;
        tools->setToolType(CZoToolController::MOVE, QVariantMap(), true);
        return true;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && modifiers == none && !d->canvas.leftButtonPressed) {
        const bool pending = d->shell.digitPending;
        setQmlTransparent(key, pending, false);
        if (!pending) {
            d->shell.digitPending = true;
            d->shell.qmlTransparent = true;
            d->shell.firstDigitKey = key;
            QTimer::singleShot(1000, this, [this, key] {
                d->shell.digitPending = false;
                d->shell.qmlTransparent = false;
                setQmlTransparent(key, true, true);
            });
        }
        return true;
    }
    if ((key == Qt::Key_BracketLeft || key == Qt::Key_BracketRight) && modifiers == none
        && !d->canvas.leftButtonPressed) {
        changeBrushSize(key == Qt::Key_BracketRight);
        return true;
    }
    if (key == Qt::Key_Alt || key == Qt::Key_Shift) {
        pressAltTools(event);
        return true;
    }

    const auto photoCommand = [&](const char *function) {
        if (root && root->isVisible() && !root->isLocked())
            openObjectPhotoFunc(QLatin1String(function));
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
            setAction(CZoToolController::SELECT);
            IFramework *framework = d->services.framework;
            IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
            IKvPage *page = getCurrentPage();
            if (document && page) {
                document->setProperty(QStringLiteral("zoom_CanvasPageWidth"), page->getSize().width());
                document->setProperty(QStringLiteral("zoom_CanvasPageHeight"), page->getSize().height());
            }
            doSetCutterVisable(true);
            d->ui.shortcutsEnabled = false;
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
        else if (modifiers == ctrl && getShortcutEnabled())
            d->layerList->mergerSelectedObjects();
        break;
    case Qt::Key_G:
        if (modifiers == none) {
            chooseTool("bucket");
        } else if (modifiers == ctrl && getShortcutEnabled() && d->services.framework && getCurrentPage()) {
            const int count = getCurrentPage()->getSelectedObjects().size();
            if (count > 0)
                d->layerList->doCreateGroupObject(count, true);
        }
        break;
    case Qt::Key_I:
        if (modifiers == none)
            emit notifyDoStrawTool();
        else if (modifiers == ctrl)
            {
            if (CKvToningUIControl *toning = toningControl())
                toning->invertImage();
        }
        else if (modifiers == ctrlShift) {
            if (IKvPage *page = getCurrentPage(); page && !page->getSelectionRect().isEmpty())
                invertCanvasSelection();
        } else if (modifiers == ctrlShiftAlt)
            showDialog(QStringLiteral("KvExifInfo.qml"), QString(), true, 0, 0, width(), height(), true);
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
        if (modifiers == ctrlShift) {
            const QVariantMap info = docInfo();
            createBlankImage(trText("IDS_USER_NULL_IMAGENAME", "Blank image"),
                             info.value(QStringLiteral("docWidth")).toInt(),
                             info.value(QStringLiteral("docHeight")).toInt(), QColor(Qt::transparent), true, false);
        }
        break;
    case Qt::Key_P:
        if (modifiers == none)
            chooseTool("bezier");
        break;
    case Qt::Key_S:
        if (modifiers == none)
            chooseTool("clonepen");
        else if (modifiers == ctrlShiftAlt)
            showNotAvailableMessage(sliceExportNotAvailable());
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
            {
            if (CKvToningUIControl *toning = toningControl())
                toning->decoloration();
        }
        break;
    case Qt::Key_V:
        if (modifiers == none) {
            setAction(CZoToolController::SELECT);
            notifyCurrentToolChanged(QStringLiteral("select_tool"));
            doSelect();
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
        if (modifiers == none && tools && !tools->isZoomTool())
            tools->setZoomTool(CZoToolController::ZOOMIN);
        break;
    default:
        return false;
    }
    return true;
}

void CKVMainWindow::pressAltTools(QKeyEvent *event)
{
    CZoToolController *tools = toolController();
    if (!tools)
        return;
    if (event->key() == Qt::Key_Alt) {
        d->shell.altEyedropper = false;
        const int tool = tools->getToolType();
        if ((tool == CZoToolController::BUCKETPEN || tool == CZoToolController::NEWGRAFFITI)
            && !event->isAutoRepeat()) {
            d->shell.altEyedropper = true;
            if (CKVGraphicsView *view = d->services.currentView)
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
    IFramework *framework = d->services.framework;
    if (event->key() != Qt::Key_Alt || event->isAutoRepeat() || tools->getToolType() != CZoToolController::ADJUSTPEN
        || !framework)
        return;
    const QVariantMap params = framework->getToolParams();
    if (!params.contains(QStringLiteral("type")) || !params.contains(QStringLiteral("pen_type"))
        || !params.contains(QStringLiteral("pen_width")))
        return;
    if (params.value(QStringLiteral("type")).toString().compare(QLatin1String("graffito"), Qt::CaseInsensitive) != 0
        || params.value(QStringLiteral("pen_type")).toString().compare(QLatin1String("clone"), Qt::CaseInsensitive) != 0)
        return;
    if (tools->isPixelTool() && !tools->checkToolTarget(lastMouseScenePos(), false))
        return;
    setToolCursor(QStringLiteral("clone_selection"), 0);
}

void CKVMainWindow::changeBrushSize(bool larger)
{
    const int tool = currentTool();
    if (tool == CZoToolController::NEWGRAFFITI || tool == CZoToolController::GRAFFITI
        || tool == CZoToolController::ERASEBRUSH) {
        int radius = d->shell.painterRadius;
        const int step = getNumberStep(radius);
        radius = larger ? qMin(1000, radius + step) : qMax(1, radius - step);
        d->shell.painterRadius = radius;
        setParamForPainter(QStringLiteral("radius"), QVariant(radius));
        emit notifyAttributeChanged(QStringLiteral("brush"), radius);
    } else if (tool == CZoToolController::ADJUSTPEN) {
        const QString brush = d->shell.retouchBrushKey;
        int width = d->shell.retouchPenWidth;
        const int step = getNumberStep(width);
        if (larger) {
            width += step;
            static const QStringList fine = {QStringLiteral("finger"), QStringLiteral("clone"),
                                             QStringLiteral("erase"), QStringLiteral("restore"),
                                             QStringLiteral("clean")};
            if (fine.contains(brush))
                width = qMin(255, width);
            else if (isRetouchBrush(brush))
                width = qMin(1000, width);
        } else {
            width = qMax(1, width - step);
        }
        d->shell.retouchPenWidth = width;
        if (d->shell.widthByKey) {
            updateCacheParam(brush, QStringLiteral("pen_width"), QVariant(width));
            emit notifyAttributeChanged(brush, width);
        }
        d->shell.widthByKey = false;
    }
}

void CKVMainWindow::keyReleaseEvent(QKeyEvent *event)
{
    if (isProgramRunning()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    if (isWarpMode() && warpUIControl()->keyReleaseEvent(event))
        return;
    IKvPage *page = getCurrentPage();
    if (!page)
        return;
    const int key = event->key();
    if (currentTool() == CZoToolController::CUT_SLICE) {
        if (CKVRootObject *slice = page->getSliceObject()) {
            QGraphicsItem *item = slice->GetGraphicsItemPtr();
            if (isModifierKey(key)) {
                if (item && item->scene())
                    item->scene()->sendEvent(item, event);
                return;
            }
            if (item && item->scene() && item->scene()->mouseGrabberItem() == item)
                return;
        }
    }
    if (key == Qt::Key_Space) {
        CKVRootObject *current = currentObject();
        if (current && CTextFontHelper::instance()->queryTextState(0, current))
            return;
    }
    if (key == Qt::Key_Alt)
        emit notifyAltPressed(false);
    if (key == Qt::Key_Shift && (dialogContainer(QStringLiteral("KvPageMoreMain.qml")) || d->shell.aigcExpVideo))
        d->shell.shiftEntered = false;
    IFramework *framework = d->services.framework;
    if (framework && framework->getOperationCode() == kOpSelection) {
        if (CKVRootObject *selection = page->getSelectionObject())
            refreshSelectionCursor(selection, heldModifiers(event));
    }
    if (d->ui.mainPageIndex != kPageEditor)
        return;

    CZoToolController *tools = toolController();
    switch (key) {
    case Qt::Key_Space:
        if (event->isAutoRepeat())
            return;
        d->canvas.spacePressed = false;
        // With the button still down the release of the drag ends the hand instead.
        if (tools && framework && framework->getOperationCode() == kOpHand && !d->canvas.leftButtonPressed) {
            tools->resetToolType();
            if (CKVGraphicsView *view = d->services.currentView)
                view->restoreCursor();
            d->canvas.spaceMoveState = false;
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
            if (event->isAutoRepeat() || !d->shell.altEyedropper)
                break;
            d->shell.altEyedropper = false;
            tools->resetToolType();
            if (CKVGraphicsView *view = d->services.currentView)
                view->restoreCursor();
            emit notifyUpToolLabl(QStringLiteral("INIT"));
        } else if (!event->isAutoRepeat()) {
            const QVariantMap params = framework ? framework->getToolParams() : QVariantMap();
            const bool clone = tools->getToolType() == CZoToolController::ADJUSTPEN
                               && params.value(QStringLiteral("type")).toString().compare(
                                      QLatin1String("graffito"), Qt::CaseInsensitive) == 0
                               && params.value(QStringLiteral("pen_type")).toString().compare(
                                      QLatin1String("clone"), Qt::CaseInsensitive) == 0;
            if (clone)
                updatePainterRadius();
            else if (tools->isZoomTool())
                tools->toggleZoomTool();
        }
        break;
    default:
        break;
    }
}
