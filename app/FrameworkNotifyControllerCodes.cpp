// The framework's integer notification codes (IFrameworkNotify::notify).

#include "app/FrameworkNotifyController.h"

#include "app/FrameworkNoticeTargets.h"
#include "app/FrameworkNotifyHost.h"
#include "app/FrameworkProgressHost.h"
#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "media/KVSoundController.h"
#include "media/KVVideoController.h"
#include "objects/edu/KVEduController.h"
#include "ui/DialogPageNames.h"
#include "ui/KVMsgBox.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"
#include "vpfront/KVAnimatedController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLocale>

namespace {

// The tool controller's rectangle-selection tool, the one the framework falls back to.
constexpr int kNoticeSelectionTool = 1;

// A reported setting's value as text: strings as they are, booleans "true" or
// "false", numbers in their shortest decimal form; anything else is empty.
QString noticeSettingText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // The shortest form that reads back as the same number: 5 gives "5" and 0.1 gives "0.1",
    // without trailing digits.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return QString();
}

QString bezierCursorName(int param)
{
    static const char *const kNames[] = {
        "bezier_pen_create", "bezier_pen_normal", "bezier_pen_drag_1", "bezier_pen_drag_2", "bezier_pen_drag_line",
        "bezier_pen_add",    "bezier_pen_delete", "bezier_pen_arrow",  "bezier_pen_close",
    };
    // The code is used directly as an index, so the cursor codes must run from 0 to 8 in the order
    // of the table. An empty name tells notify() to leave the cursor alone.
    if (param < BEZIER_CURSOR_CREATE || param > BEZIER_CURSOR_CLOSE)
        return QString();
    return QLatin1String(kNames[param]);
}

} // namespace

// Hands each code to the feature it concerns. What data points to depends on the code, and the
// casts check nothing, so the sender must pass exactly the type the case expects; null is
// tolerated where a case or its handler tests for it. The framework may be null too, which drops
// the steps that need a document. Unknown codes are ignored and still answer true.
bool CFrameworkNotifyController::notify(int code, int param, void *data, int extra)
{
    IFramework *framework = m_window->framework();
    switch (code) {
    case NC_OPERATION_CODE_CHANGED:
        // Only a change to OP_SELECT is acted on; other operation codes pass without effect.
        if (param == OP_SELECT && framework) {
            framework->setOperationCode(OP_SELECT, false, 0);
            emit toolTypeChanged(QStringLiteral("tool_select_item"));
        }
        break;
    case NC_OBJECT_PROPERTY:
        m_targets->onObjectPropertyChanged(param, static_cast<CKVRootObject *>(data), extra);
        break;
    case NC_PAGE_SWITCHED:
    case NC_PAGE_SWITCHED_BY_DOCUMENT:
        // The page is switched before the zoom is refreshed and the programs are told, so both
        // work on the new page. These two steps also run without a document.
        if (IDocument *document = framework ? framework->getCurrentDocument() : nullptr)
            m_window->switchToPage(document->getCurrentPageIndex());
        m_window->refreshViewZoom();
        m_window->programPageSwitched();
        break;
    case NC_PAGE_LIST_CHANGED:
        if (IDocument *document = framework ? framework->getCurrentDocument() : nullptr) {
            m_window->followPageInRunWindow(document->getCurrentPageIndex());
            m_window->fitPageInView();
        }
        m_window->refreshViewZoom();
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
        // The array carries no length: the sender must supply five ints here, and in the same way
        // two floats, two doubles and four doubles for the blur and circle codes below.
        if (const int *v = static_cast<const int *>(data))
            emit updateFocusBlurParas(v[0], v[1], v[2], v[3], v[4]);
        break;
    case NC_FOCUS_BLUR_OFFSET:
        if (const float *v = static_cast<const float *>(data))
            emit updateFocusBlurOffsetXY(v[0], v[1]);
        break;
    case NC_NEED_PAINTER:
        // The one case with an answer of its own; the others leave the switch and return true.
        return m_window->createPainterObject();
    case NC_MODIFIED:
        m_window->setDocumentModified(param != 0);
        break;
    case NC_BEZIER_CURSOR: {
        const QString name = bezierCursorName(param);
        if (!name.isEmpty())
            m_window->setToolCursor(name, 0);
        break;
    }
    case NC_UNHANDLED_KEY:
        if (auto *event = static_cast<QKeyEvent *>(data)) {
            // param tells a key press (0) from a release (1). The window's handler is called
            // directly with the sender's event, which stays the sender's.
            if (param == 0)
                m_window->keyPressEvent(event);
            else if (param == 1)
                m_window->keyReleaseEvent(event);
        }
        break;
    case NC_TEMP_FOLDER:
        // data is an output here: the sender's string is overwritten. "tmp/" is appended as it is,
        // so the application data path must already end with a separator.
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
        if (m_window->isSvgType()) {
            // ATTR_RENDER_END carries no data, so an empty stream stands in for its content.
            QByteArray none;
            QDataStream stream(&none, QIODevice::ReadOnly);
            m_window->getSelectedObject()->SetAttribute(ATTR_RENDER_END, stream, true);
        }
        break;
    case NC_SVG_ACTIVE_ACTION:
        handleSvgActiveAction();
        break;
    case NC_PROGRESS:
        handleFrameworkProgress(param, static_cast<bool *>(data));
        break;
    case NC_MASK_EDIT:
        handleMaskEdit(param, static_cast<CKVRootObject *>(data), extra);
        break;
    case NC_LAYER_ROW:
        handleLayerRow(static_cast<CKVRootObject *>(data), extra);
        break;
    case NC_PEN_CURSOR:
        m_targets->createPenCursor(0, true);
        break;
    case NC_PERSPECTIVE_STEP:
        if (const unsigned *step = static_cast<const unsigned *>(data))
            m_targets->doPerspectiveWarp(int(*step));
        break;
    case NC_PERSPECTIVE_CURSOR:
        handlePerspectiveCursor(static_cast<const QString *>(data));
        break;
    case NC_SOUND_UNDO_STATE:
        m_targets->refreshSoundUndoRedoStatus();
        break;
    case NC_SELECTION_CANCELLED:
        m_targets->setParamForImageSelect({{QStringLiteral("type"), QStringLiteral("select")},
                                           {QStringLiteral("action"), QStringLiteral("cancel")}});
        break;
    case NC_WARP_TEXT:
        // The target takes a reference, so a notice without text is dropped here; the control warp
        // below does the same.
        if (data)
            m_targets->warpFrameworkNotify(*static_cast<const QString *>(data));
        break;
    case NC_WARP_UNDO_STATE:
        m_targets->updateWarpUndoRedoStatus();
        break;
    case NC_CONTROL_WARP_APPLY:
        if (data)
            m_targets->applyControlWarp(*static_cast<const QString *>(data));
        break;
    case NC_WARP_STEP:
        m_targets->pushControlWarpStep();
        break;
    case NC_COSTUMES_CHANGED: {
        CKVRootObject *current = m_state.currentObject;
        CKVAnimatedController *costumes = CKVAppInstance::GetInstance()->getAnimatedController();
        // Looks at the current object of the shared state, not at the window's selection, and
        // reloads the list only when that object is an animated image.
        if (current && current->GetType() == OT_ANIMATED_IMAGE && costumes)
            costumes->loadPortraitList();
        break;
    }
    case NC_CHANNEL_LIST:
        handleChannelList(data, extra);
        break;
    case NC_BACK_TO_SELECT:
        // This sets tool 1, unlike objectAdded, which returns to tool 0 after a motion path is
        // drawn.
        if (CZoToolController *tools = CKVAppInstance::GetInstance()->getToolController())
            tools->setToolType(kNoticeSelectionTool, QVariantMap(), true);
        break;
    case NC_GEOMETRY_CHANGED:
        handleGeometryChanged(static_cast<CKVRootObject *>(data), extra);
        break;
    default:
        break;
    }
    return true;
}

void CFrameworkNotifyController::handleSvgActiveAction()
{
    CKVRootObject *obj = m_window->getSelectedObject();
    if (!obj || obj->GetType() != OT_SVG)
        return;
    // The object answers by writing into a stream, so its reply is collected in bytes and read
    // back. The inner block ends the writing stream before the reading one opens.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        obj->GetAttribute(ATTR_ACTIVE_ACTION, out);
    }
    QDataStream in(bytes);
    int action = 0;
    in >> action;
    // If the object wrote nothing, the read fails, the status is no longer Ok and the action stays
    // as it is. Only a reply of 1 resets it to 0.
    if (in.status() == QDataStream::Ok && action == 1)
        m_targets->setActiveAction(0, obj);
}

void CFrameworkNotifyController::handleLayerRow(CKVRootObject *obj, int extra)
{
    if (!obj)
        return;
    // The object and its two masks enter the registry before the row is updated, so the keys are
    // already known during the update. A mask the object lacks comes back null and is skipped by
    // registerObjectKey.
    registerObjectKey(obj);
    for (int kind : {MASK_PIXEL, MASK_VECTOR})
        registerObjectKey(obj->getMaskObject(kind));
    m_targets->updateLayerOrChannelItem(obj, extra);
    // The object drew something new: the page strip shows it too.
    IFramework *framework = m_window->framework();
    if (IDocument *document = framework ? framework->getCurrentDocument() : nullptr)
        emit notifyUpdatePageScene(document->getCurrentPageIndex());
}

void CFrameworkNotifyController::handleGeometryChanged(CKVRootObject *obj, int extra)
{
    if (!obj)
        return;
    // extra 1 marks the short form of the notice: only the position is reported, without the
    // object info and the label in the view.
    if (extra != 1)
        m_targets->updateObjectInfo(obj);
    m_targets->notifyObjectPosition(obj);
    // view is null both for the short form and when the window has no current view, so one test
    // covers the two cases.
    if (CKVGraphicsView *view = extra != 1 ? m_window->currentView() : nullptr)
        view->updateInfoLabel(obj, m_window->docInfo());
}

void CFrameworkNotifyController::handleObjectSettings(const QString *json)
{
    CKVRootObject *current = m_state.currentObject;
    // The settings belong to the current object of the shared state; without one the text is not
    // even parsed.
    if (!current || !json)
        return;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json->toUtf8(), &error);
    // Expects an object such as {"settings":[{"id":"idMotionPlay","value":true}]}. Broken JSON or
    // a missing "settings" ends the notice; a "settings" that is not an array becomes an empty one
    // and the loop does nothing.
    if (error.error != QJsonParseError::NoError || !doc.object().contains(QStringLiteral("settings")))
        return;

    const int type = current->GetType();
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    // The sound and video controllers hear only of objects of their own type, while the animated
    // controller gets the settings of every type. Each of the three may be null and is tested
    // before use.
    CKVSoundController *sound = type == OT_SOUND ? instance->getSoundController() : nullptr;
    CKVVideoController *video = type == OT_VIDEO ? instance->getVideoController() : nullptr;
    CKVAnimatedController *animated = instance->getAnimatedController();
    const QJsonArray settings = doc.object().value(QStringLiteral("settings")).toArray();
    for (const QJsonValue &element : settings) {
        const QJsonObject setting = element.toObject();
        // An incomplete entry is skipped by itself; the entries after it still count.
        if (!setting.contains(QStringLiteral("id")) || !setting.contains(QStringLiteral("value")))
            continue;
        const QString id = setting.value(QStringLiteral("id")).toString();
        const QJsonValue value = setting.value(QStringLiteral("value"));
        // toBool() is true only for a JSON true: a string "true" or the number 1 stops the timer.
        // The setting then still runs through the general steps below, as text.
        if (id == QLatin1String("idMotionPlay"))
            m_targets->setMotionTimerRunning(value.toBool());
        if (type == OT_ANIMATED_IMAGE && id == QLatin1String("idAnimatedType")) {
            // Stored before the signal, so that whoever reacts to it reads the new type.
            m_targets->setVpAnimatedType(value.toInt());
            emit vpAnimatedTypeChanged();
        }
        const QString text = noticeSettingText(value);
        if (sound)
            sound->objectSettingChanged(id, text);
        if (video)
            video->objectSettingChanged(id, text);
        if (animated)
            animated->objectSettingChanged(id, text);
        // The signals come after the controllers, so receivers find these already told of the new
        // value.
        emit objectValueUpdate(id, text);
        emit objectValueVPUpdate(id, text);
    }
}

void CFrameworkNotifyController::handleTeachingSettings(const QString *json)
{
    CKVRootObject *selected = json ? m_window->getSelectedObject() : nullptr;
    if (!selected)
        return;
    // Fills the window's list before the signal announces it.
    const QVariantList settings = m_targets->setEduObjSettings(*json);
    emit eduObjSettingListChanged();
    if (CKVEduController *editor = CKVAppInstance::GetInstance()->getEduController())
        editor->updateFromObject(selected->GetType(), settings.value(0).toMap(), selected);
}

// param is either one of the four commands or, failing those, a percentage. frameworkProgress
// links the calls: PROGRESS_OPEN sets it, PROGRESS_DONE and PROGRESS_CLOSE clear it, and
// percentages are shown only in between. data, if given, receives whether the job should go on.
void CFrameworkNotifyController::handleFrameworkProgress(int param, bool *data)
{
    FrameworkNotifyState &n = m_state;
    switch (param) {
    case PROGRESS_OPEN:
        // The kind-4 page: its Cancel answers through the result map polled below.
        m_progress->showProgressDialog(4);
        m_progress->pollProgressResults();
        n.frameworkProgress = true;
        return;
    case PROGRESS_DONE:
        emit notifyImageProcessFinished();
        // Does not close the page itself; PROGRESS_CLOSE does that when it finds one still shown.
        n.frameworkProgress = false;
        return;
    case PROGRESS_CLOSE:
        // The job is over: a page still up would wait for a Cancel that
        // nobody needs to give.
        if (m_progress->isProgressShown())
            m_progress->closeDialog(QLatin1String(kProgressPage), QVariantMap());
        n.frameworkProgress = false;
        return;
    case PROGRESS_QUESTION: {
        // With nowhere to put the answer, the question is not asked.
        if (!data)
            return;
        CKVTranslator *translator = CKVTranslator::GetInstance();
        const int answer = m_progress->showMessage(
            translator->getString(QStringLiteral("IDS_SETUP_MSG_TITLE"), QStringLiteral("Message")),
            translator->getString(QStringLiteral("IDS_PAGE_SIZE_OUT_OF_RANGE_PROMPT"),
                                  QStringLiteral("Page size out of range, scale it and open?")),
            QStringLiteral("YESNO"), QStringLiteral("QUESTION"));
        // Anything but a clear Yes counts as a refusal, and then the progress page is closed as
        // well, with "cancel" as its result.
        if (answer == CKVMsgBox::ResultYes) {
            *data = true;
        } else {
            *data = false;
            m_progress->closeDialog(QLatin1String(kProgressPage),
                                    {{QLatin1String(kModalResult), QStringLiteral("cancel")}});
        }
        return;
    }
    default:
        break;
    }

    // A percentage: only a shown progress page can be cancelled.
    if (!n.frameworkProgress) {
        // With no page shown nobody could have cancelled, so the job is told to continue.
        if (data)
            *data = true;
        return;
    }
    emit notifyImageProcessProgress(param);
    // Each percentage doubles as the moment to ask for a cancel: for param 40 the signal carries
    // 40, then the page's answer is polled. Only "cancel" stops the job; any other answer, an
    // empty one included, lets it run.
    const bool goOn = m_progress->pollProgressDialogResult() != QLatin1String("cancel");
    if (data)
        *data = goOn;
}

void CFrameworkNotifyController::handleChannelList(void *data, int extra)
{
    // extra decides how data is read, so the two must match: a single row sent as an update would
    // be taken for a list.
    switch (extra) {
    case CHANNEL_LIST_UPDATE:
        if (const auto *rows = static_cast<const QVariantList *>(data))
            m_targets->updateChannelModelData(*rows, false);
        break;
    case CHANNEL_LIST_APPEND_ROW:
        if (const auto *row = static_cast<const QVariantMap *>(data))
            m_targets->updateChannelListModel(*row, true);
        break;
    case CHANNEL_LIST_REBUILD:
        // An empty row without append stands for the whole list here, and data is not looked at.
        m_targets->updateChannelListModel(QVariantMap(), false);
        break;
    default:
        break;
    }
}

void CFrameworkNotifyController::handleMaskEdit(int param, CKVRootObject *mask, int extra)
{
    // Applies to MASK_EDIT_END as well, although that case does not use the mask: the sender must
    // name one to end the edit.
    if (!mask)
        return;
    switch (param) {
    case MASK_EDIT_BEGIN:
        // Each record is stored before its signal, because the store functions announce nothing
        // themselves and receivers read the record when the signal arrives.
        m_targets->storeLayerMaskEditState(extra);
        emit layerMaskEditStateChanged();
        m_targets->storeLayerMaskType(mask->getMaskType());
        emit layerMaskTypeChanged();
        CKVAppSetting::GetInstance()->setAutoSelect(QStringLiteral("n"));
        break;
    case MASK_EDIT_END:
        // -1 in both records means that no mask is being edited.
        m_targets->storeLayerMaskEditState(-1);
        emit layerMaskEditStateChanged();
        m_targets->storeLayerMaskType(-1);
        emit layerMaskTypeChanged();
        break;
    case MASK_EDIT_REGISTER_KEY:
        registerObjectKey(mask);
        break;
    default:
        break;
    }
}

void CFrameworkNotifyController::handlePerspectiveCursor(const QString *text)
{
    if (!text || !m_window->isPerspectiveWarp())
        return;
    // Keeping empty parts guarantees at least one item, so first() is valid even for an empty
    // text, which gives one empty item and thus the arrow cursor.
    const QStringList items = text->split(QLatin1Char(','), Qt::KeepEmptyParts);
    const QString &first = items.first();
    if (first.isEmpty())
        m_window->setArrowCursor();
    else if (first == QLatin1String("perspective_resize"))
        m_window->setToolCursor(first, int(items.value(1).toDouble()));
    else
        m_window->setToolCursor(first, 0);
}
