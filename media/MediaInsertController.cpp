// Inserting sound, recorded sound, video, 3D models, animated images, flames
// and the bubble apparatus. The objects come from the object factory; a kind
// nothing creates yet, or a file that holds nothing the object can load, is
// told to the user and inserts nothing.

#include "media/MediaInsertController.h"

#include "media/MediaInsertHost.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/LocalPath.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QFileInfo>
#include <QGraphicsView>
#include <QRandomGenerator>

namespace {

// The framework's operation code of the selection tool.
constexpr int kMediaOpSelect = 91;

constexpr int kRecordedSoundProperty = 5006;
constexpr int kChemicalKindProperty = 5001;
constexpr int kBubbleKind = 401;

// Special properties travel as QDataStream bytes, big-endian by default: 401 becomes 00 00 01 91.
QByteArray mediaIntStream(qint32 value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return bytes;
}

QString mediaFilter(int type)
{
    switch (type) {
    case OT_SOUND: return QStringLiteral("Audio (*.mp3 *.wav *.m4a)");
    case OT_VIDEO: return QStringLiteral("Video (*.mp4 *.avi)");
    default: return QStringLiteral("3D (*.obj *.fbx)");
    }
}

// defaultText is handed to the translator along with the key, as UTF-8.
QString mediaText(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

} // namespace

CMediaInsertController::CMediaInsertController(IMediaInsertHost &host, QObject *parent) : QObject(parent), m_host(host)
{
}

void CMediaInsertController::tellNotAvailable(int type, const QString &path)
{
    // Seam special objects (3D 11600), for the 3D objects: a kind without a creator: the
    // insertion logs "objects of type N are not available yet", tells the user with a toast and
    // inserts nothing.
    writeLog(QStringLiteral("insert: objects of type %1 are not available yet (%2)").arg(type).arg(path));
    m_host.showQmlMessage(mediaText("IDS_MSGBOX_WARN_TITLE", ""),
                   mediaText("IDS_OBJECT_KIND_NOT_AVAILABLE", "This kind of object cannot be inserted yet."),
                   QStringLiteral("toast"), true);
}

// Returns an object with its media loaded, or null once the user has been told why, so callers add
// no message of their own. The caller holds the result and must either hand it to a page or
// Release it.
CKVRootObject *CMediaInsertController::createMediaObject(int type, const QString &path)
{
    IFramework *framework = m_host.framework();
    CKVRootObject *obj = framework ? framework->createObject(type, -1, false, nullptr) : nullptr;
    if (!obj) {
        tellNotAvailable(type, path);
        return nullptr;
    }
    if (!obj->loadFromFile(path)) {
        // An object without its media would be an empty box on the page.
        obj->Release();
        writeLog(QStringLiteral("insert: %1 holds nothing an object of type %2 plays").arg(path).arg(type));
        m_host.showQmlMessage(mediaText("IDS_MSGBOX_WARN_TITLE", ""),
                       mediaText("IDS_MSGBOX_ERRORREAD", "The file cannot be read:") + QLatin1Char(' ')
                           + QFileInfo(path).fileName(),
                       QStringLiteral("warning"), true);
        return nullptr;
    }
    return obj;
}

// Runs from path to selected object in steps that can each end it: an empty path, a failed load,
// no current page, or a page that refuses the object. A failed load has already been reported by
// createMediaObject; the other exits are silent.
void CMediaInsertController::insertMediaFile(int type, const QString &filePath, const QString &baseName,
                                             bool rememberFolder, bool recorded)
{
    if (filePath.isEmpty())
        return;
    const QString path = toLocalPath(filePath);
    // Done before loading, so the folder is remembered even when the file turns out to be
    // unreadable.
    if (rememberFolder)
        m_host.setAppSaveDir(path);
    CKVRootObject *obj = createMediaObject(type, path);
    if (!obj)
        return;
    // Marks the sound as a recording before the page receives it.
    if (recorded)
        obj->SetSpecialProperty(kRecordedSoundProperty, mediaIntStream(1), false);
    IKvPage *page = m_host.currentPage();
    if (!page) {
        // Nothing would own it.
        obj->Release();
        return;
    }
    // A name the object already has after loading wins; baseName only fills an empty one.
    if (obj->getOtherParams(QStringLiteral("object_name")).toString().isEmpty() && !baseName.isEmpty())
        obj->setOtherParams(QStringLiteral("object_name"), baseName);
    if (!page->addObject(obj, page->getRect().center(), true, true))
        return; // the page let go of it
    obj->setVisible(true, false);
    page->selectObject(obj);
}

void CMediaInsertController::askAndInsert(int type)
{
    const QString file =
        m_host.askOpenFileName(mediaText("IDS_FILE_OPEN", "Open"), m_host.appSaveDir(), mediaFilter(type));
    // baseName stops at the first dot, so "song.v2.mp3" names the object "song". An empty answer
    // means the dialog was cancelled.
    if (!file.isEmpty())
        insertMediaFile(type, file, QFileInfo(file).baseName(), true, false);
}

// Places the object at the host's cascading insert point and selects it. A failed load or a
// missing page does not end the method: the tool switch at the end is still considered.
void CMediaInsertController::insertAnimatedImage(const QString &strFilePath)
{
    IFramework *framework = m_host.framework();
    if (!framework || strFilePath.isEmpty())
        return;
    CKVRootObject *obj = createMediaObject(OT_ANIMATED_IMAGE, toLocalPath(strFilePath));
    IKvPage *page = m_host.currentPage();
    // With no page to take the object, it is released here; nulling the pointer makes the
    // insertion below skip it.
    if (obj && !page) {
        obj->Release();
        obj = nullptr;
    }
    if (obj && page->addObject(obj, m_host.nextInsertPoint(), true, true)) {
        obj->setVisible(true, false);
        page->selectObject(obj);
    }
    // A pixel selection in progress keeps its tool.
    const QRect selection = page ? page->getSelectionRect() : QRect();
    // Without a page the rectangle is the default one, with width and height 0, so the selection
    // tool is set in that case too.
    if (selection.width() == 0 || selection.height() == 0) {
        framework->setOperationCode(kMediaOpSelect, true, 0);
        m_host.afterToolChanged(kMediaOpSelect);
    }
}

// Flames are created without a file, so there is no load step. The new object is shown but not
// selected, and the selection tool is set whether or not anything was inserted.
void CMediaInsertController::insertFire(bool isCandle)
{
    IFramework *framework = m_host.framework();
    if (!framework)
        return;
    const int type = isCandle ? OT_CANDLE : OT_FIRE;
    CKVRootObject *obj = framework->createObject(type, -1, true, nullptr);
    IKvPage *page = m_host.currentPage();
    if (!obj) {
        tellNotAvailable(type, QString());
    } else if (!page) {
        // The object has no owner yet and would leak without this.
        obj->Release();
    } else if (page->addObject(obj, m_host.nextInsertPoint(), true, true)) {
        obj->setVisible(true, false);
    }
    framework->setOperationCode(kMediaOpSelect, true, 0);
}

void CMediaInsertController::insertBubble()
{
    IFramework *framework = m_host.framework();
    if (!framework)
        return;
    QByteArray kind = mediaIntStream(kBubbleKind);
    QDataStream kindStream(kind);
    // The default kind has to be in place before createObject, so that the object made next can
    // pick it up.
    framework->setDefaultSpecialProperty(OT_CHEMICAL, kChemicalKindProperty, kindStream, false);
    CKVRootObject *obj = framework->createObject(OT_CHEMICAL, kBubbleKind, true, nullptr);
    if (!obj) {
        tellNotAvailable(OT_CHEMICAL, QString());
        return;
    }
    QGraphicsView *view = m_host.currentView();
    IKvPage *page = m_host.currentPage();
    // The view is needed as well as the page, since the position is worked out in view coordinates
    // and then mapped to the scene.
    if (!page || !view) {
        obj->Release();
        return;
    }
    // Takes the centre of the view less its margins, then shifts it along the diagonal by a random
    // step so that repeated insertions seldom coincide. a runs from 0 to 19, giving a shift of
    // -150 to 135 pixels, the same on both axes. In a 1000 by 800 view the centre is (489, 389);
    // with a = 10 the shift is 0, and an object of 200 by 100 gets (389, 339).
    const QPoint c = view->rect().adjusted(20, 20, -40, -40).center();
    const int a = int(QRandomGenerator::global()->bounded(20));
    const QSizeF size = obj->getClientRect().size();
    const QPoint p(int(c.x() + a * 15 - 150 - size.width() * 0.5), int(c.y() + a * 15 - 150 - size.height() * 0.5));
    page->addObject(obj, view->mapToScene(p), true, true);
}
