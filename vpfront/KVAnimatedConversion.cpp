// Pictures turned into animated images and back, and the animated kind of an
// animated image (role or background). Each conversion puts a new object in
// the old one's place inside one undo group.

#include "vpfront/KVAnimatedController.h"

#include "vpfront/AnimatedEditorHost.h"
#include "vpfront/VPAnimatedRequests.h"

#include "util/KVTranslator.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QPolygonF>

namespace {

constexpr int kConvertAskButtons = 8; // Yes, No, Cancel
constexpr int kConvertAskIcon = 2;    // question
constexpr int kConvertAnswerYes = 0;

const QString kObjectName = QStringLiteral("object_name");

QString conversionText(const char *key)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString());
}

// Both entry points let only these three types through to toAnimatedImage; an object of another
// type never reaches it.
bool isPictureLike(int type)
{
    return type == OT_IMAGE || type == OT_SVG || type == OT_MATH;
}

// Only answer 0 agrees, so No, Cancel and every other return value of the box leave the object as
// it is.
bool askConversion(IAnimatedEditorHost *host, const char *textKey)
{
    return host->showMsgBox(conversionText("IDS_VP_WARM_TIPS"), conversionText(textKey), kConvertAskButtons,
                            kConvertAskIcon)
           == kConvertAnswerYes;
}

// The request is a 32-bit kind followed by a bool, in this order; the cast to qint32 fixes the
// width that goes into the stream.
void sendKind(CKVRootObject *object, int kind)
{
    vpanimated::sendCommand(object, vpanimated::AnimatedKind,
                            [kind](QDataStream &out) { out << qint32(kind) << true; });
}

} // namespace

// The picture is fetched before the undo group opens, so an object without one leaves no group and
// no change behind. Both exits after beginUndoGroup close the group again.
CKVRootObject *CKVAnimatedController::replaceObject(IKvPage *page, CKVRootObject *old, const Replacement &with)
{
    IFramework *framework = GetFramework();
    if (!framework || !page || !old)
        return nullptr;
    const QVariant name = old->getOtherParams(kObjectName);
    const QImage picture = with.picture();
    if (picture.isNull())
        return nullptr;
    framework->beginUndoGroup(QLatin1String(with.undoKey));
    CKVRootObject *made = with.make(framework, picture);
    if (!made) {
        // Left open, the group would go on collecting later commands that have nothing to do with
        // this conversion.
        framework->endUndoGroup();
        return nullptr;
    }
    made->setOtherParams(kObjectName, name);
    if (with.named)
        with.named(made);
    // A default QSizeF is invalid, so a caller that sets no size gets the picture's own: 640 by
    // 480 pixels give an object of 640 by 480.
    made->setSize(with.size.isValid() ? with.size : QSizeF(picture.size()), false, false);
    page->addObject(made, with.position, true, false);
    if (with.placed)
        with.placed(made);
    page->selectObject(made);
    // The bindings go while the old object is still on the page, before removeObject takes it
    // away.
    if (m_host)
        m_host->deleteBindings({old});
    page->removeObject(old, true);
    framework->endUndoGroup();
    return made;
}

CKVAnimatedController::Replacement CKVAnimatedController::toAnimatedImage(IKvPage *page, CKVRootObject *old,
                                                                          bool drawnPicture)
{
    // The picture function holds the raw page and object pointers, so the result has to be used
    // while both live; the callers pass it on to replaceObject at once.
    Replacement with;
    // A picture is taken as drawn, so it stands where its turned outline began.
    with.picture = [page, old, drawnPicture] { return page->objectImage(old, drawnPicture, false); };
    with.undoKey = "IDS_VP_UNDOREDO_NAME_CONVERT_TO_ANNIMATED";
    with.make = [](IFramework *framework, const QImage &picture) {
        CKVRootObject *made = framework->createObject(OT_ANIMATED_IMAGE, -1, true, nullptr);
        // An object that can't load the picture is released here, and the null answer makes
        // replaceObject close its group with the old object still in place.
        if (made && !made->loadFromImage(picture)) {
            made->Release();
            return static_cast<CKVRootObject *>(nullptr);
        }
        return made;
    };
    // If the outline of a 100 by 50 image at (0, 0) is turned a quarter about its centre, its box
    // begins at (25, -25), and that is the new position.
    with.position = old->GetType() == OT_IMAGE ? old->getRotateObjPos().boundingRect().topLeft() : old->getPos();
    return with;
}

void CKVAnimatedController::convertToAnimatedImage()
{
    if (!m_host)
        return;
    CKVRootObject *old = m_host->currentObject();
    if (!old || !isPictureLike(old->GetType()))
        return;
    if (!askConversion(m_host, "IDS_ANNIMATED_MAKER_CONVERT_TIPS"))
        return;
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    replaceObject(page, old, toAnimatedImage(page, old, old->GetType() == OT_IMAGE));
}

void CKVAnimatedController::setAnimatedType(int type)
{
    if (!m_host)
        return;
    CKVRootObject *old = m_host->currentObject();
    if (!old)
        return;
    if (isPictureLike(old->GetType())) {
        if (!askConversion(m_host, "IDS_VP_CONVERT_PROMPT"))
            return;
        IKvPage *page = m_host->currentPage();
        if (!page)
            return;
        Replacement with = toAnimatedImage(page, old, false);
        // Runs before the new object is on the page, whereas the kind itself is sent by `placed`,
        // after addObject.
        with.named = [this, type](CKVRootObject *) { m_host->announceAnimatedType(type); };
        with.placed = [type](CKVRootObject *made) { sendKind(made, type); };
        replaceObject(page, old, with);
        return;
    }
    if (old->GetType() != OT_ANIMATED_IMAGE)
        return;
    // With two or more costumes -1 doesn't enter this branch and is sent further down as a kind
    // like any other value.
    if (type == -1 && m_list.size() == 1) {
        if (!askConversion(m_host, "IDS_VP_CONVERT_PROMPTII"))
            return;
        if (IKvPage *page = m_host->currentPage()) {
            Replacement with;
            with.picture = [old] {
                QImage picture;
                // Asks for costume 0, the only one there is. If no picture comes back, it stays
                // null and replaceObject changes nothing.
                vpanimated::exchange(old, vpanimated::CostumePicture, [](QDataStream &out) { out << qint32(0); },
                                     [&picture](QDataStream &in) { in >> picture; });
                return picture;
            };
            with.undoKey = "IDS_VP_UNDOREDO_NAME_CONVERT_TO_IMAGE";
            with.make = [](IFramework *framework, const QImage &picture) {
                return framework->createImageObject(OT_IMAGE, picture, -1, true, nullptr);
            };
            // Set explicitly, so a costume of other pixel dimensions doesn't change the size the
            // object has on the page.
            with.size = old->getSize();
            with.position = old->getPos();
            replaceObject(page, old, with);
        }
        m_host->announceAnimatedType(-1);
        return;
    }
    if (type == m_host->animatedType())
        return;
    m_host->announceAnimatedType(type);
    sendKind(old, type);
    // The settings are asked for after the kind was sent, so the answer is the one the object
    // gives with its new kind.
    QString json;
    if (old->GetSettingJson(json))
        loadObjectSettings(json);
    m_host->animatedSettingsChanged();
}
