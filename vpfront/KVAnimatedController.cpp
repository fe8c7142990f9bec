/*
 * Keeps the costume panel of an animated image in step with the object: the list, the editing of
 * one costume in a document of its own, the preview, the play settings and the GIF export. The
 * object is held by key and looked up again when needed. Requests reach it as data streams, and
 * their answers rebuild or patch m_list, whose positions are the costume indexes used in later
 * requests. Preview and export work on m_frames, which portraitPlay or exportAnimatedPortrait
 * fills before its dialog opens. Dialogs, documents and progress go through m_host.
 */
#include "vpfront/KVAnimatedController.h"

#include "vpfront/AnimatedEditorHost.h"
#include "vpfront/VPAnimatedRequests.h"

#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/LocalPath.h"
#include "util/KVTranslator.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <gifwriter/GifWriter.h>
#include <kvobjects/AnimatedImage.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QTime>

#include <algorithm>

namespace {

constexpr int kCostumeAskButtons = 8; // Yes, No, Cancel
constexpr int kCostumeAskIcon = 2;    // question
constexpr int kCostumeAnswerYes = 0;

// The ids of the rows in the object's settings JSON; sendSetting and objectSettingChanged match
// rows by them.
const QString kCostumeIdPlay = QStringLiteral("idImagePlay");
const QString kCostumeIdLoop = QStringLiteral("idLoopCount");
const QString kCostumeIdInterval = QStringLiteral("idShiftInterval");

QString costumeText(const char *key, const char *fallback = "")
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QLatin1String(fallback));
}

// The position is part of the address, so an entry that moves in the list needs a new one: when
// costume 1 is deleted, the old costume 2 must change to portraitId=1.
QString costumeThumbnailUrl(int position)
{
    return QStringLiteral("image://CodeImg/animatedportrait?portraitId=%1").arg(position);
}

// The object of that key in any open document (the edited costume's object
// lies in another document than the current one).
CKVRootObject *findAnimatedObject(const QString &key)
{
    IFramework *framework = GetFramework();
    if (!framework || key.isEmpty())
        return nullptr;
    for (IDocument *doc : framework->documents()) {
        // A null document counts as one without pages.
        for (IKvPage *page : doc ? doc->pages() : QList<IKvPage *>()) {
            CKVRootObject *obj = page ? page->findObjectByKey(key) : nullptr;
            // An object of another type under this key does not end the search; the remaining
            // pages are still tried.
            if (obj && obj->GetType() == OT_ANIMATED_IMAGE)
                return obj;
        }
    }
    return nullptr;
}

// The controller constructed last, handed out by current(); null once that one is destroyed.
CKVAnimatedController *g_currentCostumeEditor = nullptr;

} // namespace

CKVAnimatedController::CKVAnimatedController(QObject *parent) : QObject(parent)
{
    g_currentCostumeEditor = this;
}

CKVAnimatedController::~CKVAnimatedController()
{
    // An older controller that goes away must not unregister a newer one.
    if (g_currentCostumeEditor == this)
        g_currentCostumeEditor = nullptr;
}

CKVAnimatedController *CKVAnimatedController::current()
{
    return g_currentCostumeEditor;
}

// --- objects and the list ----------------------------------------------------------------------

void CKVAnimatedController::setRootObject(CKVRootObject *obj)
{
    // Keeping the key instead of the pointer means a deleted object is simply not found later.
    // Null or an object of another type clears the key, and rootObject then answers null.
    m_rootKey = obj && obj->GetType() == OT_ANIMATED_IMAGE ? obj->getObjectKey() : QString();
}

CKVRootObject *CKVAnimatedController::rootObject() const
{
    return findAnimatedObject(m_rootKey);
}

// Kept apart from rootObject: the panel may be pointed at another object while a costume is open,
// and the edited picture still has to go back to the one it came from.
CKVRootObject *CKVAnimatedController::editedObject() const
{
    return findAnimatedObject(m_editedKey);
}

// Replaces the whole list. Entry i stands for costume i of the object, and the thumbnail image is
// stored in the entry itself, where getPortraitThumbnail finds it.
void CKVAnimatedController::buildList(const QList<QPair<QString, QImage>> &costumes)
{
    m_list.clear();
    for (int i = 0; i < costumes.size(); ++i)
        m_list << QVariantMap{{QStringLiteral("name"), costumes.at(i).first},
                              {QStringLiteral("thumbnailurl"), costumeThumbnailUrl(i)},
                              {QStringLiteral("thumbnail"), costumes.at(i).second}};
}

void CKVAnimatedController::renumberUrls()
{
    for (int i = 0; i < m_list.size(); ++i) {
        QVariantMap entry = m_list.at(i).toMap();
        entry.insert(QStringLiteral("thumbnailurl"), costumeThumbnailUrl(i));
        m_list[i] = entry;
    }
}

// Reloads the list from the object and drops the selection. Without an object the old list stays
// as it is.
void CKVAnimatedController::loadPortraitList()
{
    CKVRootObject *root = rootObject();
    if (!root)
        return;
    vpanimated::query(root, vpanimated::FrameList, [this](QDataStream &in) { buildList(vpanimated::readFrameList(in)); });
    emit animatedPortraitListChanged();
    m_index = -1;
    emit animatedPortraitIndexChanged();
    // A costume just added or edited is shown once the new list is announced. Clearing the index
    // makes this happen a single time: with 3 pending, the first load locates 3 and the next load
    // locates nothing.
    if (m_editIndex >= 0) {
        emit locateCertainPortrait(m_editIndex);
        m_editIndex = -1;
    }
}

// Takes over the names only; thumbnails and their addresses stay. The shorter list sets the limit:
// with three entries and two names answered, the third entry keeps its old name.
void CKVAnimatedController::refreshPortraitList(CKVRootObject *obj)
{
    QList<vpanimated::Costume> costumes;
    vpanimated::query(obj, vpanimated::FrameList,
                      [&costumes](QDataStream &in) { costumes = vpanimated::readFrameList(in); });
    for (int i = 0; i < m_list.size() && i < costumes.size(); ++i) {
        QVariantMap entry = m_list.at(i).toMap();
        entry.insert(QStringLiteral("name"), costumes.at(i).first);
        m_list[i] = entry;
    }
    emit animatedPortraitListChanged();
}

QImage CKVAnimatedController::getPortraitThumbnail(int n) const
{
    if (n < 0 || n >= m_list.size())
        return QImage();
    return m_list.at(n).toMap().value(QStringLiteral("thumbnail")).value<QImage>();
}

// The index is stored unchecked; a negative one means that no costume is selected, and play and
// export then begin at 0.
void CKVAnimatedController::setAnimatedPortraitIndex(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    emit animatedPortraitIndexChanged();
}

// Shared by the blank, from-file and duplicate commands, which differ in the request they write.
// The answer holds the new position, its picture and then the full frame list, and must be read in
// that order. The result stays -1 when no answer is read.
int CKVAnimatedController::addCostume(int id, const std::function<void(QDataStream &)> &request, QImage *picture)
{
    qint32 at = -1;
    vpanimated::exchange(rootObject(), id, request, [&](QDataStream &in) {
        QImage answered;
        in >> at >> answered;
        // The picture is read even if the caller does not want it, because the frame list follows
        // it in the stream.
        if (picture)
            *picture = answered;
        buildList(vpanimated::readFrameList(in));
    });
    emit animatedPortraitListChanged();
    return at;
}

// --- the panel's commands ------------------------------------------------------------------------

void CKVAnimatedController::newAnimatedPortrait()
{
    CKVRootObject *root = rootObject();
    if (!root)
        return;
    // Remembered before the document opens, so that saveEditingPortrait finds the object to write
    // to.
    m_editedKey = m_rootKey;
    QImage picture;
    // The stream writes as many bytes as the type has, so indexes go out as qint32 throughout.
    const qint32 current = m_index;
    m_editIndex = addCostume(vpanimated::AddBlankCostume, [current](QDataStream &out) { out << current; }, &picture);
    if (!m_editing)
        setIsVPEditing(true);
    if (m_host) {
        m_host->initAnimatedPortraitDocument(picture);
        m_newCostume = true;
    }
}

void CKVAnimatedController::newAnimatedPortraitFromFile()
{
    if (!rootObject() || !m_host)
        return;
    const QString file = m_host->chooseOpenFile(
        costumeText("IDS_FILE_OPEN", "Open"), m_host->curDirectory(),
        QStringLiteral("%1 (*.jpg *.svg *.jpeg *.jfif *.bmp *.png *.webp)").arg(costumeText("IDS_IMAGE_FILE", "Image Files")));
    // A cancelled dialog leaves the folder, the list and the object untouched.
    if (file.isEmpty())
        return;
    m_host->setCurrentDir(QFileInfo(file).absolutePath());
    const qint32 current = m_index;
    // Unlike the blank costume, this one is not opened for editing; the panel only moves to it.
    // m_editIndex stays set, so the next loadPortraitList locates it again.
    m_editIndex = addCostume(vpanimated::AddCostumeFromFile,
                             [current, &file](QDataStream &out) { out << current << file; }, nullptr);
    emit locateCertainPortrait(m_editIndex);
}

void CKVAnimatedController::copyAnimatedPortrait(int nIndex)
{
    if (!rootObject())
        return;
    const qint32 current = m_index;
    // The request carries two indexes, first the costume to copy and then the selected one; the
    // two may differ.
    m_editIndex = addCostume(vpanimated::DuplicateCostume,
                             [nIndex, current](QDataStream &out) { out << qint32(nIndex) << current; }, nullptr);
    emit locateCertainPortrait(m_editIndex);
}

void CKVAnimatedController::delAnimatedPortrait(int nIndex)
{
    CKVRootObject *root = rootObject();
    if (!root || !m_host)
        return;
    // Any answer other than Yes, Cancel included, keeps the costume.
    if (m_host->showMsgBox(costumeText("IDS_MSGBOX_WARN_TITLE"), costumeText("IDS_VP_PORTRAIT_DEL_PROMT"), kCostumeAskButtons,
                           kCostumeAskIcon) != kCostumeAnswerYes)
        return;
    // The object is told to delete, and the same entry is taken out of m_list here instead of
    // reading the whole list back. The entries behind it move down by one, hence the renumbering
    // before the list is announced.
    vpanimated::sendCommand(root, vpanimated::DeleteCostume, [nIndex](QDataStream &out) { out << qint32(nIndex); });
    if (nIndex >= 0 && nIndex < m_list.size())
        m_list.removeAt(nIndex);
    renumberUrls();
    emit animatedPortraitListChanged();
    // Goes to the costume that moved into the gap, or to the new last one. Of three costumes,
    // deleting 1 locates 1 and deleting 2 also locates 1; deleting the only one locates -1.
    emit locateCertainPortrait(nIndex < m_list.size() ? nIndex : int(m_list.size()) - 1);
}

void CKVAnimatedController::moveAnimatedPortrait(int nFromIndex, int nToIndex)
{
    CKVRootObject *root = rootObject();
    if (nFromIndex == nToIndex || !root)
        return;
    // The new order is taken from the object's answer rather than worked out here, so the list
    // shows what the object really holds.
    vpanimated::exchange(
        root, vpanimated::MoveCostume, [=](QDataStream &out) { out << qint32(nFromIndex) << qint32(nToIndex); },
        [this](QDataStream &in) { buildList(vpanimated::readFrameList(in)); }, true);
    emit animatedPortraitListChanged();
    emit locateCertainPortrait(nToIndex);
}

void CKVAnimatedController::editNameAnimatedPortrait(int nIndex, const QString &strText)
{
    CKVRootObject *root = rootObject();
    if (!root)
        return;
    // Only the name in the entry is replaced, which saves reading all the thumbnails again for a
    // rename.
    if (nIndex >= 0 && nIndex < m_list.size()) {
        QVariantMap entry = m_list.at(nIndex).toMap();
        entry.insert(QStringLiteral("name"), strText);
        m_list[nIndex] = entry;
    }
    vpanimated::sendCommand(root, vpanimated::RenameCostume,
                            [&](QDataStream &out) { out << qint32(nIndex) << strText; });
    if (m_host)
        m_host->costumeNamesChanged();
}

void CKVAnimatedController::gotoAnimatedPortrait(int nIndex)
{
    if (CKVRootObject *root = rootObject())
        vpanimated::sendCommand(root, vpanimated::ShowCostume, [nIndex](QDataStream &out) { out << qint32(nIndex); });
}

// Works on the object passed in, which need not be the panel's own, and therefore leaves m_list
// alone.
void CKVAnimatedController::replaceAnimatedPortraitFromFile(CKVRootObject *pObj, const QString &strFilePath)
{
    vpanimated::exchange(pObj, vpanimated::PictureFromFile, [&strFilePath](QDataStream &out) { out << strFilePath; },
                         nullptr);
}

// --- editing a costume in a document -------------------------------------------------------------

void CKVAnimatedController::editAnimatedPortrait(int nIndex)
{
    CKVRootObject *root = rootObject();
    if (!root)
        return;
    // The index and the key together name the place the edited picture returns to;
    // saveEditingPortrait reads both.
    m_editIndex = nIndex;
    m_editedKey = m_rootKey;
    QImage picture;
    vpanimated::exchange(root, vpanimated::CostumePicture, [nIndex](QDataStream &out) { out << qint32(nIndex); },
                         [&picture](QDataStream &in) { in >> picture; });
    setIsVPEditing(true);
    if (m_host) {
        m_host->initAnimatedPortraitDocument(picture);
        // Saved along with the picture, so the object can tell a changed costume from one made by
        // newAnimatedPortrait.
        m_newCostume = false;
    }
}

void CKVAnimatedController::setIsVPEditing(bool editing)
{
    // Also protects m_savedIndex: entering twice would overwrite the selection that has to come
    // back when editing ends.
    if (editing == m_editing)
        return;
    m_editing = editing;
    emit isVPEditingChanged();
    if (!m_host)
        return;
    if (editing) {
        m_host->showHideMulti(false);
        m_host->setPortraitEditTipsVisible(true);
        // Selection changes during editing are undone at the end: entering with 2 selected brings
        // 2 back, whatever was selected in between.
        m_savedIndex = m_index;
        return;
    }
    m_host->showHideMulti(true);
    // From here on editedObject finds nothing, so a picture has to be saved before editing is
    // switched off.
    m_editedKey.clear();
    m_host->setPortraitEditTipsVisible(false);
    m_index = m_savedIndex;
    emit animatedPortraitIndexChanged();
    if (IFramework *framework = GetFramework())
        framework->setGlobalParam(QStringLiteral("warp_state"), QStringLiteral("close"));
}

// Writes the edited picture back to its costume and patches the panel's copy. Does nothing once
// the edited object is gone or editing has ended.
void CKVAnimatedController::saveEditingPortrait(const QImage &picture)
{
    CKVRootObject *edited = editedObject();
    if (!edited)
        return;
    QImage thumbnail;
    const bool isNew = m_newCostume;
    const qint32 index = m_editIndex;
    // The picture is streamed in one fixed pixel format, whatever format the document rendered it
    // in.
    const QImage plain = picture.convertToFormat(QImage::Format_ARGB32);
    vpanimated::exchange(
        edited, vpanimated::CostumePicture, [&](QDataStream &out) { out << isNew << index << plain; },
        [&thumbnail](QDataStream &in) { in >> thumbnail; }, true);
    if (index >= 0 && index < m_list.size()) {
        QVariantMap entry = m_list.at(index).toMap();
        entry.insert(QStringLiteral("thumbnail"), thumbnail);
        m_list[index] = entry;
    }
    // An emptied slot marks the cached frame as stale; getPortraitImage fetches the new picture
    // the next time it is asked for.
    if (index >= 0 && index < m_frames.size())
        m_frames[index] = QImage();
    emit animatedPortraitListChanged();
}

void CKVAnimatedController::savePortraitAndExit(int nDocIndex)
{
    if (!m_host)
        return;
    // The order matters: saving hands the costume back to its object while its document is still
    // open, and only then may the document be closed.
    m_host->savePainter();
    m_host->saveCurrentDocument();
    m_host->closeDocument(nDocIndex);
}

// --- preview and play ------------------------------------------------------------------------------

void CKVAnimatedController::loadFrameImages()
{
    QList<QPair<QString, QImage>> pictures;
    animatedImage_GetAllThumbnail(dynamic_cast<CBaseObject *>(rootObject()), true, pictures);
    // Rebuilt from nothing, so frames of an object shown earlier do not linger. Null pictures are
    // kept too, since dropping one would shift the indexes behind it.
    m_frames.clear();
    for (const auto &picture : qAsConst(pictures))
        m_frames << picture.second;
}

QImage CKVAnimatedController::getPortraitImage(int n)
{
    if (n < 0 || n >= m_frames.size())
        return QImage();
    // An empty slot is filled on demand. If the object gives no picture the slot stays empty, and
    // the next call asks again.
    if (m_frames.at(n).isNull()) {
        QImage picture;
        vpanimated::exchange(rootObject(), vpanimated::CostumePicture, [n](QDataStream &out) { out << qint32(n); },
                             [&picture](QDataStream &in) { in >> picture; });
        m_frames[n] = picture;
    }
    // A deep copy, so the caller's image shares no pixel data with the cache.
    return m_frames.at(n).copy();
}

int CKVAnimatedController::frameInterval() const
{
    qint32 interval = -1;
    vpanimated::query(rootObject(), vpanimated::FrameInterval, [&interval](QDataStream &in) {
        qint32 value = -1;
        in >> value;
        // Only a value that was read completely counts; a short answer leaves -1 and so leads to
        // the default.
        if (in.status() == QDataStream::Ok)
            interval = value;
    });
    // An object that answers nothing (or 0) would give the timers a zero or negative interval.
    return interval > 0 ? interval : kDefaultIntervalMs;
}

void CKVAnimatedController::portraitPlay()
{
    if (!rootObject())
        return;
    if (m_index < 0) {
        m_index = 0;
        emit animatedPortraitIndexChanged();
    }
    // The preview steps through this copy of the frames, so it has to be loaded before the dialog
    // opens; with no frames there is no dialog.
    loadFrameImages();
    if (m_frames.isEmpty())
        return;
    m_exportInfo.insert(QStringLiteral("interval"), frameInterval());
    if (m_host)
        m_host->showDialog(QStringLiteral("KvAnimatedPortraitPlay.qml"));
}

// The frame after nIndex, or -1 when the play is over. With three frames, 0 gives 1, and 2 gives 0
// when looping and -1 when not. Starting from -1 gives 0, the first frame.
int CKVAnimatedController::previewNext(int nIndex) const
{
    const int next = nIndex + 1;
    if (next >= 0 && next < m_frames.size())
        return next;
    return next < 0 || m_loop ? 0 : -1;
}

// Stepping back wraps whether or not looping is on: with three frames, 0 gives 2. Without frames
// the result is -1 for index 0.
int CKVAnimatedController::previewPrev(int nIndex) const
{
    return nIndex - 1 >= 0 ? nIndex - 1 : int(m_frames.size()) - 1;
}

// --- play settings ---------------------------------------------------------------------------------

void CKVAnimatedController::sendSetting(const QString &id, const QString &value)
{
    CKVRootObject *root = rootObject();
    // Only rows that loadObjectSettings brought in can be changed; an id without a row is neither
    // stored nor sent.
    for (int i = 0; i < m_settings.size(); ++i) {
        QVariantMap entry = m_settings.at(i).toMap();
        if (entry.value(QStringLiteral("id")).toString() != id)
            continue;
        entry.insert(QStringLiteral("value"), value);
        m_settings[i] = entry;
        // The object gets just the changed row, in the same shape as the full settings, for
        // example {"settings":[{"id":"idLoopCount","value":"true"}]}.
        const QJsonObject row{{QStringLiteral("id"), id}, {QStringLiteral("value"), value}};
        const QString json = QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("settings"), QJsonArray{row}}}).toJson(QJsonDocument::Compact));
        if (root)
            root->SetSettingJson(json, false, true);
    }
}

// Like the two setters below, ignores an unchanged value or a missing object, then stores,
// announces and sends, in that order. Booleans travel as the texts "true" and "false", which
// objectSettingChanged compares against.
void CKVAnimatedController::setIsPlaying(bool playing)
{
    if (playing == m_playing || !rootObject())
        return;
    m_playing = playing;
    emit isPlayingChanged();
    sendSetting(kCostumeIdPlay, playing ? QStringLiteral("true") : QStringLiteral("false"));
}

void CKVAnimatedController::setIsLoop(bool loop)
{
    if (loop == m_loop || !rootObject())
        return;
    // Besides going to the object, this flag decides in previewNext whether the preview starts
    // over.
    m_loop = loop;
    emit isLoopChanged();
    sendSetting(kCostumeIdLoop, loop ? QStringLiteral("true") : QStringLiteral("false"));
}

// The value goes to the object unchecked. Preview and export do not read m_interval; they ask the
// object through frameInterval, which replaces zero or less by the default.
void CKVAnimatedController::setShiftInterval(int ms)
{
    if (ms == m_interval || !rootObject())
        return;
    m_interval = ms;
    emit shiftIntervalChanged();
    sendSetting(kCostumeIdInterval, QString::number(ms));
}

// The opposite direction of the setters: a change made on the object's side is stored and
// announced but not sent back, so no echo arises. Any text but "true" counts as false, and an
// interval that is no number becomes 0.
void CKVAnimatedController::objectSettingChanged(const QString &id, const QString &value)
{
    if (id == kCostumeIdPlay) {
        m_playing = value == QLatin1String("true");
        emit isPlayingChanged();
    } else if (id == kCostumeIdLoop) {
        m_loop = value == QLatin1String("true");
        emit isLoopChanged();
    } else if (id == kCostumeIdInterval) {
        m_interval = value.toInt();
        emit shiftIntervalChanged();
    }
}

void CKVAnimatedController::loadObjectSettings(const QString &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    // JSON that does not parse or has no "settings" keeps the previous rows, and the loop below
    // then announces those again.
    if (doc.isObject() && doc.object().contains(QStringLiteral("settings")))
        m_settings = doc.object().value(QStringLiteral("settings")).toArray().toVariantList();
    for (const QVariant &each : qAsConst(m_settings)) {
        const QVariantMap entry = each.toMap();
        objectSettingChanged(entry.value(QStringLiteral("id")).toString(), entry.value(QStringLiteral("value")).toString());
    }
}

// --- GIF export ------------------------------------------------------------------------------------

void CKVAnimatedController::exportAnimatedPortrait()
{
    if (!rootObject())
        return;
    if (m_index < 0) {
        m_index = 0;
        emit animatedPortraitIndexChanged();
    }
    loadFrameImages();
    if (m_frames.isEmpty())
        return;
    // The first frame stands for the whole animation in the dialog, as it does for the GIF's own
    // size in portraitExport.
    const QSize first = m_frames.first().size();
    const int interval = frameInterval();
    m_exportInfo.insert(QStringLiteral("resolution"), QStringLiteral("%1*%2").arg(first.width()).arg(first.height()));
    m_exportInfo.insert(QStringLiteral("interval"), interval);
    // The whole play's length as a time of day; the interval is positive, so it never counts back.
    const qint64 ms = qint64(interval) * m_list.size();
    // Five costumes at 500 ms make 2500 ms, shown as 00:00:02. QTime covers a single day, so the
    // remainder is taken before the cast to int, which also keeps the number within int's range.
    m_exportInfo.insert(QStringLiteral("duration"),
                        QTime(0, 0).addMSecs(int(ms % (24 * 3600 * 1000))).toString(QStringLiteral("hh:mm:ss")));
    if (m_host)
        m_host->showDialog(QStringLiteral("KvExportPortrait.qml"));
}

// Writes m_frames, as loaded by exportAnimatedPortrait, to a GIF and returns whether that worked.
// It blocks until the writer is done, handling events in between.
bool CKVAnimatedController::portraitExport(const QVariantMap &parameters)
{
    if (!m_host)
        return false;
    m_host->closeDialog(QStringLiteral("KvExportPortrait.qml"));
    CKVRootObject *root = rootObject();
    if (!root)
        return false;
    const QString name = parameters.value(QStringLiteral("filename")).toString();
    // The dialog's folder may come as a file URL.
    QString folder = toLocalPath(parameters.value(QStringLiteral("destDir")).toString());
    // Avoids a double slash when the name is appended.
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const bool noColour = parameters.value(QStringLiteral("noSet")).toBool();
    // With "noSet" the colour stays invalid, which stands for no transparent colour.
    const QColor colour = noColour ? QColor() : QColor(parameters.value(QStringLiteral("color")).toString());
    QString path = QStringLiteral("%1/%2").arg(folder, name);
    // The ending is checked without regard to case: "cat" becomes "cat.gif", while "cat.GIF" is
    // kept.
    if (!name.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive))
        path += QStringLiteral(".gif");
    m_host->setAppSaveDir(path);
    // The progress page's Cancel makes the writer's next progress call answer false.
    m_host->showExportProgress([this] { cancelGifExport(); });
    // Gives the progress page a chance to appear before the work holds up the event loop.
    QCoreApplication::processEvents();

    m_exportRunning = true;
    const auto report = [this](int percent) {
        emit exportProgress(percent);
        if (m_host)
            m_host->reportExportProgress(percent);
    };
    report(0);
    const int interval = frameInterval();
    CGifAnimation animation;
    QSize largest(0, 0);
    for (const QImage &picture : qAsConst(m_frames)) {
        CGifFrame frame;
        frame.transparentColor = colour;
        frame.delay = interval;
        frame.width = picture.width();
        frame.height = picture.height();
        frame.image = picture;
        animation.frames << frame;
        // Grows in each direction separately: frames of 100x50 and 60x80 give 100x80, which may
        // match no single frame.
        largest = largest.expandedTo(picture.size());
    }
    qint32 loops = 0;
    vpanimated::query(root, vpanimated::LoopCount, [&loops](QDataStream &in) {
        qint32 value = 0;
        in >> value;
        if (in.status() == QDataStream::Ok)
            loops = value;
    });
    animation.transparentColor = colour;
    animation.width = animation.frames.isEmpty() ? 0 : animation.frames.first().width;
    animation.height = animation.frames.isEmpty() ? 0 : animation.frames.first().height;
    animation.colorResolution = 8;
    // One less than the object's count, but not below zero: 3 gives 2, while 1 and 0 both give 0.
    animation.loopCount = std::max(0, loops - 1);
    animation.frameCount = animation.frames.size();
    const bool written = saveGifAnimation(path, animation, largest, [this, &report](qint64 done, qint64 total) {
        if (!m_exportRunning)
            return false;
        // Whole percent, rounded down: 3 of 8 gives 37. A total of zero would otherwise divide by
        // zero.
        report(total > 0 ? int(done * 100 / total) : 0);
        // Without this a click on Cancel would wait until the file is finished, and
        // m_exportRunning could not change during the write.
        QCoreApplication::processEvents();
        return true;
    });
    if (written)
        report(100);
    m_host->exportProgressFinished();
    emit exportFinished(written);
    // Still set means nobody cancelled, and only then does the user get a message about success or
    // failure.
    if (m_exportRunning) {
        m_exportRunning = false;
        m_host->showMessage(costumeText("IDS_MSGBOX_INFO_TITLE"), costumeText(written ? "IDS_EXPORT_GIF_SUCCESS" : "IDS_EXPORT_GIF_FAILED"));
    }
    if (!written)
        writeLog(QStringLiteral("costume export: %1 was not written").arg(QFileInfo(path).fileName()));
    return written;
}

// Positions outside the picture take the nearest edge pixel: in a picture 100 wide, x = 130 reads
// column 99 and x = -5 column 0. Without a picture the colour is invalid.
QColor CKVAnimatedController::getColorByPosition(int nX, int nY) const
{
    if (m_eyedropperImage.isNull())
        return QColor();
    const int x = std::clamp(nX, 0, m_eyedropperImage.width() - 1);
    const int y = std::clamp(nY, 0, m_eyedropperImage.height() - 1);
    return QColor::fromRgba(m_eyedropperImage.pixel(x, y));
}

void CKVAnimatedController::setStrawCursor(bool bSet)
{
    // Qt stacks override cursors, so each one set needs exactly one restore; ignoring a repeated
    // call keeps them paired.
    if (bSet == m_eyedropper)
        return;
    m_eyedropper = bSet;
    if (!bSet) {
        QGuiApplication::restoreOverrideCursor();
        return;
    }
    CKVAppSetting *settings = CKVAppSetting::GetInstance();
    const QString file = toLocalPath((settings ? settings->getCommonSkinPath() : QString())
                                     + QStringLiteral("export_gif_straw.svg"));
    QPixmap straw(file);
    // Without its picture the cursor stays the arrow, still set once so that
    // the one restore pairs with it.
    if (!straw.isNull())
        straw = straw.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The hot spot is at the lower left of the 32x32 picture. If the picture did not load, the
    // cross cursor is used.
    QGuiApplication::setOverrideCursor(straw.isNull() ? QCursor(Qt::CrossCursor) : QCursor(straw, 0, 32));
}
