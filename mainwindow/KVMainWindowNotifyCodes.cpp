// The framework's integer notification codes (IFrameworkNotify::notify).

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVDialogNames.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "imaging/KvWarpUIControl.h"
#include "media/KVSoundController.h"
#include "media/KVVideoController.h"
#include "objects/KVEduController.h"
#include "ui/DialogHost.h"
#include "ui/KVMsgBox.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "vpfront/KVAnimatedController.h"
#include "vpfront/VPFullScreenWindow.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLocale>

namespace {

// The tool controller's rectangle-selection tool, the one the framework falls back to.
constexpr int kSelectionTool = 1;

// A reported setting's value as text: strings as they are, booleans "true" or
// "false", numbers in their shortest decimal form; anything else is empty.
QString settingValueText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // The shortest form that still reads back as the same number: 3.0 gives "3" and 0.25 gives
    // "0.25", without padding zeros.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return QString();
}

QString bezierCursorName(int param)
{
    // The table is indexed by the code itself, with no offset. The BEZIER_CURSOR_ values therefore
    // have to start at 0 and follow the order of these nine names; a new cursor needs its name at
    // the matching place.
    static const char *const kNames[] = {
        "bezier_pen_create", "bezier_pen_normal", "bezier_pen_drag_1", "bezier_pen_drag_2", "bezier_pen_drag_line",
        "bezier_pen_add",    "bezier_pen_delete", "bezier_pen_arrow",  "bezier_pen_close",
    };
    // Keeps the index inside the table. The empty name tells notify() to leave the cursor alone.
    if (param < BEZIER_CURSOR_CREATE || param > BEZIER_CURSOR_CLOSE)
        return QString();
    return QLatin1String(kNames[param]);
}

} // namespace

// Picks the handler by code. The meaning of param, data and extra changes with the code, and the
// casts from void* are unchecked, so the sender must pass exactly the type its case expects.
// Unknown codes are ignored and still answered with true; only NC_NEED_PAINTER returns a result of
// its own.
bool CKVMainWindow::notify(int code, int param, void *data, int extra)
{
    IFramework *framework = d->services.framework;
    switch (code) {
    case NC_OPERATION_CODE_CHANGED:
        // Only a change to OP_SELECT is followed up. Other operation codes pass without any effect
        // here.
        if (param == OP_SELECT && framework) {
            framework->setOperationCode(OP_SELECT, false, 0);
            emit toolTypeChanged(QStringLiteral("tool_select_item"));
        }
        break;
    case NC_OBJECT_PROPERTY:
        onObjectPropertyChanged(param, static_cast<CKVRootObject *>(data), extra);
        break;
    case NC_PAGE_SWITCHED:
    case NC_PAGE_SWITCHED_BY_DOCUMENT:
        // Without a framework or a current document only the page switch is skipped; the zoom and
        // the program panel are still brought up to date.
        if (IDocument *document = framework ? framework->getCurrentDocument() : nullptr)
            switchToPage(document->getCurrentPageIndex());
        refreshViewZoom();
        programPageSwitched();
        break;
    case NC_PAGE_LIST_CHANGED:
        if (IDocument *document = framework ? framework->getCurrentDocument() : nullptr) {
            // The run window, while shown, follows the current page.
            if (CVPFullScreenWindow *run = d->programs.fullScreen.data(); run && run->isVisible())
                run->setCurrentPage(document->getCurrentPageIndex());
            fitPageInView();
        }
        refreshViewZoom();
        break;
    case NC_OBJECT_SETTINGS:
        handleObjectSettings(static_cast<const QString *>(data));
        break;
    case NC_TEACHING_SETTINGS:
        handleTeachingSettings(static_cast<const QString *>(data));
        break;
    case NC_FILL_CANVAS_CHANGED:
        emit supportFillCanvasChanged();
        break;
    case NC_RECOGNITION_PROGRESS:
        emit imageRecChanged(param);
        break;
    case NC_FOCUS_BLUR_GEOMETRY:
        // The five values are read straight from the array, so the sender has to supply at least
        // five ints. The float and double cases below rely in the same way on two or four values.
        if (const int *v = static_cast<const int *>(data))
            emit updateFocusBlurParas(v[0], v[1], v[2], v[3], v[4]);
        break;
    case NC_FOCUS_BLUR_OFFSET:
        if (const float *v = static_cast<const float *>(data))
            emit updateFocusBlurOffsetXY(v[0], v[1]);
        break;
    case NC_NEED_PAINTER:
        return createPainterObject();
    case NC_MODIFIED:
        setDocumentModified(param != 0, nullptr);
        break;
    case NC_BEZIER_CURSOR: {
        const QString name = bezierCursorName(param);
        // A code outside the table yields an empty name, and the cursor in use then stays.
        if (!name.isEmpty())
            setToolCursor(name, 0);
        break;
    }
    case NC_UNHANDLED_KEY:
        if (auto *event = static_cast<QKeyEvent *>(data)) {
            // The param tells the direction: 0 is a press, 1 is a release, and other values are
            // dropped.
            if (param == 0)
                keyPressEvent(event);
            else if (param == 1)
                keyReleaseEvent(event);
        }
        break;
    case NC_TEMP_FOLDER:
        // Here data is an output: the sender's string is overwritten with the path. "tmp/" is
        // appended without a separator, so the data path has to end in a slash.
        if (auto *folder = static_cast<QString *>(data))
            *folder = CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("tmp/");
        break;
    case NC_GMIC_BLUR_HANDLES:
        if (const double *v = static_cast<const double *>(data))
            emit gmicBlurUpdate(v[0], v[1]);
        break;
    case NC_GMIC_CIRCLE_HANDLES:
        if (const double *v = static_cast<const double *>(data))
            emit gmicCircleUpdate(v[0], v[1], v[2], v[3]);
        break;
    case NC_SVG_RENDER_BRACKET:
        if (isSvgType()) {
            // SetAttribute() wants a stream even though this attribute carries no data, so it gets
            // one over an empty array.
            QByteArray none;
            QDataStream stream(&none, QIODevice::ReadOnly);
            getSelectedObject()->SetAttribute(ATTR_RENDER_END, stream, true);
        }
        break;
    case NC_SVG_ACTIVE_ACTION: {
        CKVRootObject *obj = getSelectedObject();
        if (!obj || obj->GetType() != OT_SVG)
            break;
        // The object writes the attribute into this buffer and it is read back below. The inner
        // block ends the writing stream before the reading one is opened.
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            obj->GetAttribute(ATTR_ACTIVE_ACTION, out);
        }
        QDataStream in(bytes);
        int action = 0;
        in >> action;
        // If the object wrote nothing, the read runs past the end, the status is no longer Ok and
        // nothing happens. Only a value of 1 that was really read makes action 0 the active one.
        if (in.status() == QDataStream::Ok && action == 1)
            setActiveAction(0, obj);
        break;
    }
    case NC_PROGRESS:
        // The bool behind data is the reply to the framework: true lets the job go on, false stops
        // it.
        handleFrameworkProgress(param, static_cast<bool *>(data));
        break;
    case NC_MASK_EDIT:
        handleMaskEdit(param, static_cast<CKVRootObject *>(data), extra);
        break;
    case NC_LAYER_ROW:
        if (auto *obj = static_cast<CKVRootObject *>(data)) {
            // The object and its masks are entered in the key registry before the row is updated.
            // An object without one of the masks is no problem, since registerObjectKey() skips
            // null.
            registerObjectKey(obj);
            for (int kind : {MASK_PIXEL, MASK_VECTOR})
                registerObjectKey(obj->getMaskObject(kind));
            updateLayerOrChannelItem(obj, extra);
            // The object drew something new: the page strip shows it too.
            IDocument *document = d->services.framework ? d->services.framework->getCurrentDocument() : nullptr;
            if (document)
                emit notifyUpdatePageScene(document->getCurrentPageIndex());
        }
        break;
    case NC_PEN_CURSOR:
        createPenCursor(0, true);
        break;
    case NC_PERSPECTIVE_STEP:
        if (const unsigned *step = static_cast<const unsigned *>(data))
            doPerspectiveWarp(int(*step));
        break;
    case NC_PERSPECTIVE_CURSOR:
        handlePerspectiveCursor(static_cast<const QString *>(data));
        break;
    case NC_SOUND_UNDO_STATE:
        refreshSoundUndoRedoStatus();
        break;
    case NC_SELECTION_CANCELLED:
        setParamForImageSelect({{QStringLiteral("type"), QStringLiteral("select")},
                                {QStringLiteral("action"), QStringLiteral("cancel")}});
        break;
    case NC_WARP_TEXT:
        // The data is dereferenced as a string, so it is tested together with the control; the
        // cases that carry no text test the control alone.
        if (d->services.warpControl && data)
            d->services.warpControl->onFrameworkNotify(*static_cast<const QString *>(data));
        break;
    case NC_WARP_UNDO_STATE:
        if (d->services.warpControl)
            d->services.warpControl->updateUndoRedoStatus();
        break;
    case NC_CONTROL_WARP_APPLY:
        if (d->services.warpControl && data)
            d->services.warpControl->applyControlWarp(*static_cast<const QString *>(data));
        break;
    case NC_WARP_STEP:
        if (d->services.warpControl)
            d->services.warpControl->pushControlWarpStep();
        break;
    case NC_COSTUMES_CHANGED: {
        CKVRootObject *current = d->notice.currentObject;
        CKVAnimatedController *costumes = CKVAppInstance::GetInstance()->getAnimatedController();
        // The costume list is reloaded only while an animated image is the current object.
        if (current && current->GetType() == OT_ANIMATED_IMAGE && costumes)
            costumes->loadPortraitList();
        break;
    }
    case NC_CHANNEL_LIST:
        handleChannelList(data, extra);
        break;
    case NC_BACK_TO_SELECT:
        if (CZoToolController *tools = CKVAppInstance::GetInstance()->getToolController())
            tools->setToolType(kSelectionTool, QVariantMap(), true);
        break;
    case NC_GEOMETRY_CHANGED:
        if (auto *obj = static_cast<CKVRootObject *>(data)) {
            // With extra equal to 1 only the position is announced. The object's info and the
            // view's info label are refreshed for other values.
            if (extra != 1)
                updateObjectInfo(obj);
            notifyObjectPosition(obj);
            if (extra != 1 && d->services.currentView)
                d->services.currentView->updateInfoLabel(obj, d->records.docInfo);
        }
        break;
    default:
        break;
    }
    return true;
}

// Expects text such as {"settings":[{"id":"idMotionPlay","value":true}]} and applies its elements
// one by one to the current object. Without a current object, with text that does not parse or
// with no "settings" key, nothing changes. A "settings" value that is not an array turns into an
// empty one, so the loop does not run.
void CKVMainWindow::handleObjectSettings(const QString *json)
{
    CKVRootObject *current = d->notice.currentObject;
    if (!current || !json)
        return;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.object().contains(QStringLiteral("settings")))
        return;

    const int type = current->GetType();
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    // The sound and video controllers are fetched only if the object has their type and stay null
    // otherwise, which the loop uses as its filter. The animated controller is told about the
    // settings of objects of any type.
    CKVSoundController *sound = type == OT_SOUND ? instance->getSoundController() : nullptr;
    CKVVideoController *video = type == OT_VIDEO ? instance->getVideoController() : nullptr;
    CKVAnimatedController *animated = instance->getAnimatedController();
    const QJsonArray settings = doc.object().value(QStringLiteral("settings")).toArray();
    for (const QJsonValue &element : settings) {
        const QJsonObject setting = element.toObject();
        // An element lacking its id or its value is skipped without giving up the ones after it.
        if (!setting.contains(QStringLiteral("id")) || !setting.contains(QStringLiteral("value")))
            continue;
        const QString id = setting.value(QStringLiteral("id")).toString();
        const QJsonValue value = setting.value(QStringLiteral("value"));
        if (id == QLatin1String("idMotionPlay")) {
            // toBool() is true only for a JSON true. A number 1 or a string "true" counts as false
            // and stops the timer.
            if (value.toBool())
                d->services.motionTimer.start();
            else
                d->services.motionTimer.stop();
        }
        if (type == OT_ANIMATED_IMAGE && id == QLatin1String("idAnimatedType")) {
            // Stored before the signal, so a slot that reads the type gets the new one. toInt()
            // gives 0 for a value that is not a number, such as the string "2".
            d->records.vpAnimatedType = value.toInt();
            emit vpAnimatedTypeChanged();
        }
        // From here on the value travels as text, so true reaches the controllers and both signals
        // as "true". The controllers are told first, the signals follow.
        const QString text = settingValueText(value);
        if (sound)
            sound->objectSettingChanged(id, text);
        if (video)
            video->objectSettingChanged(id, text);
        if (animated)
            animated->objectSettingChanged(id, text);
        emit objectValueUpdate(id, text);
        emit objectValueVPUpdate(id, text);
    }
}

void CKVMainWindow::handleTeachingSettings(const QString *json)
{
    // The selected object is looked up only if there is text, so one test covers both missing
    // inputs.
    CKVRootObject *selected = json ? getSelectedObject() : nullptr;
    if (!selected)
        return;
    // A reference into the window's records: the parser fills the stored list itself, and it is
    // complete by the time the signal goes out.
    QVariantList &settings = d->records.eduObjSettingList;
    parseSettingsJson(*json, settings);
    emit eduObjSettingListChanged();
    if (CKVEduController *editor = CKVAppInstance::GetInstance()->getEduController())
        editor->updateFromObject(selected->GetType(), settings.value(0).toMap(), selected);
}

// Handles the course of a framework job. The param is either one of the PROGRESS_ codes or,
// failing those, a percentage. The return value is true on every path; the real answer, whether to
// go on, is written through data, which may be null.
bool CKVMainWindow::handleFrameworkProgress(int param, bool *data)
{
    MainWindowNotifyState &n = d->notice;
    switch (param) {
    case PROGRESS_OPEN:
        // The kind-4 page: its Cancel answers through the result map polled below.
        showProgressDialog(4);
        d->dialogHost->pollProgressResults();
        // Set once the page is up. Later percentages are shown and checked for a Cancel only while
        // this flag is set.
        n.frameworkProgress = true;
        return true;
    case PROGRESS_DONE:
        emit notifyImageProcessFinished();
        // Only ends the polling. The page itself is taken down by PROGRESS_CLOSE.
        n.frameworkProgress = false;
        return true;
    case PROGRESS_CLOSE:
        // The job is over: a page still up would wait for a Cancel that
        // nobody needs to give.
        if (d->dialogHost->isProgressShown())
            closeDialog(QLatin1String(kProgressPage));
        n.frameworkProgress = false;
        return true;
    case PROGRESS_QUESTION: {
        // With nowhere to put the answer, the user is not asked at all.
        if (!data)
            return true;
        CKVTranslator *translator = CKVTranslator::GetInstance();
        const int answer = showMessage(
            translator->getString(QStringLiteral("IDS_SETUP_MSG_TITLE"), QStringLiteral("Message")),
            translator->getString(QStringLiteral("IDS_PAGE_SIZE_OUT_OF_RANGE_PROMPT"),
                                  QStringLiteral("Page size out of range, scale it and open?")),
            QStringLiteral("YESNO"), QStringLiteral("QUESTION"));
        // Any answer other than Yes counts as a refusal. It also closes the progress page with the
        // result "cancel", so the page does not outlive the job it belonged to.
        if (answer == CKVMsgBox::ResultYes) {
            *data = true;
        } else {
            *data = false;
            closeDialog(QLatin1String(kProgressPage), {{QLatin1String(kModalResult), QStringLiteral("cancel")}});
        }
        return true;
    }
    default:
        break;
    }

    // A percentage: only a shown progress page can be cancelled.
    if (!n.frameworkProgress) {
        // With no page open nobody can have cancelled, so the job is told to go on. A 40 arriving
        // now sets *data to true and emits no signal.
        if (data)
            *data = true;
        return true;
    }
    emit notifyImageProcessProgress(param);
    // The progress is announced before the page is asked. With the page up, a 40 is emitted first;
    // a poll result of "cancel" then sets *data to false, while any other result, an empty one
    // included, lets the job continue.
    const bool goOn = pollProgressDialogResult() != QLatin1String("cancel");
    if (data)
        *data = goOn;
    return true;
}

// The extra code fixes the type behind data: a QVariantList for an update, a QVariantMap for an
// appended row, and nothing for a rebuild, which ignores data. A null where rows are expected
// leaves the model alone.
void CKVMainWindow::handleChannelList(void *data, int extra)
{
    switch (extra) {
    case CHANNEL_LIST_UPDATE:
        if (const auto *rows = static_cast<const QVariantList *>(data))
            updateChannelModelData(*rows, false);
        break;
    case CHANNEL_LIST_APPEND_ROW:
        if (const auto *row = static_cast<const QVariantMap *>(data))
            updateChannelListModel(*row, true);
        break;
    case CHANNEL_LIST_REBUILD:
        updateChannelListModel(QVariantMap(), false);
        break;
    default:
        break;
    }
}

void CKVMainWindow::handleMaskEdit(int param, CKVRootObject *mask, int extra)
{
    // Applies to MASK_EDIT_END as well: without a mask object the stored edit state is not reset.
    if (!mask)
        return;
    switch (param) {
    case MASK_EDIT_BEGIN:
        // Each value is stored before its signal is emitted, because the signals carry no argument
        // and a slot has to read the value back.
        d->records.layerMaskEditState = extra;
        emit layerMaskEditStateChanged();
        d->records.layerMaskType = mask->getMaskType();
        emit layerMaskTypeChanged();
        CKVAppSetting::GetInstance()->setAutoSelect(QStringLiteral("n"));
        break;
    case MASK_EDIT_END:
        // For both the state and the type, -1 stands for no mask being edited.
        d->records.layerMaskEditState = -1;
        emit layerMaskEditStateChanged();
        d->records.layerMaskType = -1;
        emit layerMaskTypeChanged();
        break;
    case MASK_EDIT_REGISTER_KEY:
        registerObjectKey(mask);
        break;
    default:
        break;
    }
}

void CKVMainWindow::handlePerspectiveCursor(const QString *text)
{
    if (!text || !isPerspectiveWarp())
        return;
    // Keeping empty parts guarantees at least one item, even for an empty text, so first() below
    // is valid. Skipping them would turn "" into an empty list.
    const QStringList items = text->split(QLatin1Char(','), Qt::KeepEmptyParts);
    const QString &first = items.first();
    if (first.isEmpty())
        setCursor(Qt::ArrowCursor);
    else if (first == QLatin1String("perspective_resize"))
        setToolCursor(first, int(items.value(1).toDouble()));
    else
        setToolCursor(first, 0);
}

void CKVMainWindow::registerObjectKey(CKVRootObject *obj)
{
    // Null is allowed, so callers can pass the result of getMaskObject() without testing it.
    if (obj)
        d->notice.keyRegistry.insert(obj->getObjectKey(), obj);
}
