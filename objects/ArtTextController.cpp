/*
 * Creates art-text objects and changes the text of the selected one, on the host's current page. A
 * new object starts from the user's remembered art-text record with the new text put in; the
 * record used is then published back to the host. Incoming material replaces the selected object's
 * text, or becomes a new art text when nothing is selected or the AI-text flag is up.
 * onMessageSendResult picks the path for a reply by its message type. The insert methods enter the
 * select operation before they read the selection, and refresh the host's records after the
 * change.
 */
#include "objects/ArtTextController.h"

#include "objects/ArtTextHost.h"
#include "objects/ObjectTexts.h"
#include "objects/TextFontHelper.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <framework/BaseObject.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QColor>
#include <QDataStream>
#include <QDebug>

namespace {

constexpr int kArtTextSelectCode = 91;
const QColor kArtTextDefaultFill(255, 0, 0, 255);

// An entry that is missing or not a map reads as an empty map, so the callers then work with their
// defaults.
QVariantMap artTextMapEntry(const QVariantMap &record, const char *key)
{
    const QVariant value = record.value(QLatin1String(key));
    return value.userType() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

// The art-text record a new art text starts from; `ai` for generated text.
QVariantMap artTextRecord(const QVariantMap &remembered, const QString &text, bool ai)
{
    QVariantMap record;
    // A remembered value wins whenever its key exists, even if the value is empty; the fallback
    // serves only a missing key. Entries inserted without take() ignore what was remembered.
    const auto take = [&](const char *key, const QVariant &fallback) {
        const QString name = QLatin1String(key);
        record.insert(name, remembered.contains(name) ? remembered.value(name) : fallback);
    };
    record.insert(QStringLiteral("shape"), 0);
    record.insert(QStringLiteral("text"), text);
    take("transparent", 100);
    take("font_letterspacing", 100);
    take("font_rowspacing", 0);
    take("font_bold", false);
    take("font_italic", false);
    take("font_somehow", false);
    record.insert(QStringLiteral("defaultword"),
                  ai ? QString() : objectText("IDS_TEXT_DEFAULT_WORD", "please input text"));
    take("font_family", objectText("IDS_TEXT_DEFAULT_FONT1", "song"));
    take("pen_color", QStringLiteral("#00000000"));
    take("pen_width", 1);
    take("color", kArtTextDefaultFill);
    // Follows the remembered "color", not a remembered "fillcolor", so both entries start out
    // equal.
    record.insert(QStringLiteral("fillcolor"), remembered.contains(QStringLiteral("color"))
                                                   ? remembered.value(QStringLiteral("color"))
                                                   : QVariant(kArtTextDefaultFill));
    // Generated text starts with alignment 0 whatever was remembered; other text keeps the user's
    // choice, or 1 without one.
    if (ai)
        record.insert(QStringLiteral("textalignment"), 0);
    else
        take("textalignment", 1);
    return record;
}

// A new art text starts without a shadow; only the remembered colour is kept.
QVariantMap newArtTextShadow(const QVariantMap &userRecord)
{
    const bool remembered = userRecord.contains(QStringLiteral("shadowparam"));
    QVariantMap shadow = artTextMapEntry(userRecord, "shadowparam");
    QColor colour;
    // Three cases: with no shadow entry the colour stays invalid; an entry with a colour gives
    // that colour made opaque, so #80102030 becomes 16, 32, 48 with alpha 255; an entry without
    // one gives black with alpha 128.
    if (remembered) {
        if (shadow.contains(QStringLiteral("shadow_color"))) {
            colour = QColor(shadow.value(QStringLiteral("shadow_color")).toString());
            colour.setAlpha(255);
        } else {
            colour = QColor(0, 0, 0, 128);
        }
    }
    // These overwrite entries of the remembered map; its entries under other names are carried
    // along.
    shadow.insert(QStringLiteral("shadow_color"), colour);
    shadow.insert(QStringLiteral("shadow_offsetX"), 0);
    shadow.insert(QStringLiteral("shadow_offsetY"), 0);
    shadow.insert(QStringLiteral("shadow_absoffsetX"), -1);
    shadow.insert(QStringLiteral("shadow_absoffsetY"), -1);
    shadow.insert(QStringLiteral("shadow_enable"), false);
    return shadow;
}

// Clause separators become line breaks; a language without a separator
// text leaves the text as it is.
QString oneClausePerLine(QString text)
{
    for (const char *key : {"IDS_CHINESE_COMMA_FLAG", "IDS_CHINESE_PERIOD_FLAG"}) {
        const QString separator = CKVTranslator::GetInstance()->getString(QLatin1String(key), QString());
        // An empty separator has to be skipped: QString::replace() matches an empty text at every
        // position and would put line breaks between all characters.
        if (!separator.isEmpty())
            text.replace(separator, QStringLiteral("\n"), Qt::CaseSensitive);
    }
    return text;
}

} // namespace

CArtTextController::CArtTextController(IArtTextHost *host)
    : m_host(host)
{
}

CKVRootObject *CArtTextController::dressNewArtText(CKVRootObject *obj, const QVariantMap &record, const QSizeF &box)
{
    // obj must not be null. The shadow set on the object is also published, so that the host's
    // record agrees with what the object got.
    obj->setAllAttributes(record, true);
    obj->setSize(box, false, true);
    const QVariantMap shadow = newArtTextShadow(m_host->userOperRecord());
    obj->setOtherParams(shadow, false);
    m_host->publishShadowRecord(shadow);
    return obj;
}

void CArtTextController::publishArtTextRecord(const QVariantMap &record)
{
    m_host->publishArtTextRecord(record);
}

// With adopt the host is given the framework before the operation code is set, and is given it
// even when it is null.
void CArtTextController::enterSelectCode(bool adopt)
{
    IFramework *framework = GetFramework();
    if (adopt)
        m_host->adoptFramework(framework);
    if (framework)
        framework->setOperationCode(kArtTextSelectCode, true, 0);
}

void CArtTextController::setSelectedText(CKVRootObject *obj, const QString &text)
{
    QVariantMap map;
    // The whole attribute set is read and written back with one entry changed, so the other
    // attributes are passed on with their current values.
    obj->getAllAttributes(map);
    map.insert(QStringLiteral("text"), text);
    obj->setAllAttributes(map, true);
}

void CArtTextController::doInsertArtText(const QString &text)
{
    m_host->enterSelectOperation();
    IFramework *framework = GetFramework();
    CKVRootObject *obj = framework ? framework->createObject(OT_ART_TEXT, 0, true, nullptr) : nullptr;
    IKvPage *page = m_host->currentPage();
    if (obj && page) {
        // Read before clearSelection(), because the hand-over below still needs the object that
        // was selected.
        CKVRootObject *selected = m_host->selectedObject();
        // An SVG selection takes over the new text unless its subtype is OT_SVG_SHAPE; in that and
        // the other cases the text goes on the page as an object of its own.
        const bool handOver = selected && m_host->selectionIsSvg() && selected->GetSubType() != OT_SVG_SHAPE;
        page->clearSelection();
        const QVariantMap record =
            artTextRecord(artTextMapEntry(m_host->userOperRecord(), "arttextparam"), text, false);
        // A true font_somehow gives the upright box, 80 by 500 instead of 500 by 80.
        const bool vertical = record.value(QStringLiteral("font_somehow")).toBool();
        dressNewArtText(obj, record, vertical ? QSizeF(80, 500) : QSizeF(500, 80));
        if (handOver) {
            // The SVG object learns its art text by key, never by address.
            CKVRootObject *target = selected->parentObject() ? selected->parentObject() : selected;
            QByteArray bytes;
            {
                QDataStream out(&bytes, QIODevice::WriteOnly);
                // The receiver has to read in this order: first the record, then the key. The
                // inner scope ends the writer before the same bytes are read.
                out << record << obj->getObjectKey();
            }
            QDataStream in(bytes);
            target->SetAttribute(ATTR_TEXT_HANDOVER, in, true);
        } else {
            page->addObject(obj, m_host->nextInsertPoint(), true, true);
        }
        // Here a setting decides whether the new object is selected; doInsertAIText() selects it
        // regardless.
        if (auto *item = dynamic_cast<CBaseObject *>(obj); item && CKVAppSetting::GetInstance()->getAddObjSelected()) {
            item->setSelected(true);
            item->setShowHandles(item, true, true);
        }
        publishArtTextRecord(record);
    } else if (obj) {
        // Nothing to put it on.
        obj->Release();
    }
    m_host->refreshArtTextRecord();
    m_host->showSelectTool();
}

void CArtTextController::doInsertAIText(const QString &text)
{
    // An empty text returns before the tool, the selection or the records are touched.
    if (text.isEmpty())
        return;
    const QString lines = oneClausePerLine(text);
    m_host->enterSelectOperation();
    enterSelectCode(true);
    IFramework *framework = GetFramework();
    CKVRootObject *obj = framework ? framework->createObject(OT_ART_TEXT, 0, true, nullptr) : nullptr;
    IKvPage *page = m_host->currentPage();
    if (obj && page) {
        page->clearSelection();
        const QVariantMap record =
            artTextRecord(artTextMapEntry(m_host->userOperRecord(), "arttextparam"), lines, true);
        // Box and position scale with the page: 1200 by 800 gives a box of 200 by 160 at (60, 80).
        const QSizeF pageSize = page->getSize();
        dressNewArtText(obj, record, QSizeF(pageSize.width() / 6, pageSize.height() / 5));
        page->addObject(obj, QPointF(pageSize.width() / 20, pageSize.height() / 10), true, true);
        if (auto *item = dynamic_cast<CBaseObject *>(obj)) {
            item->setSelected(true);
            item->setShowHandles(item, true, true);
        }
        publishArtTextRecord(record);
    } else if (obj) {
        // An object was created but there is no page to add it to, so it is released here.
        obj->Release();
    }
    m_host->afterToolChanged(kArtTextSelectCode);
    m_host->refreshArtTextRecord();
}

void CArtTextController::doInsertWritingMaterial(const QString &material)
{
    m_host->enterSelectOperation();
    enterSelectCode(true);
    CKVRootObject *obj = m_host->selectedObject();
    IKvPage *page = m_host->currentPage();
    // With the flag up the material becomes a new art text even when an object is selected. Empty
    // material inserts nothing but still lowers the flag, so the next material goes to the
    // selected object again.
    if (!obj || !page || m_aiTextFlag) {
        if (!material.isEmpty())
            doInsertArtText(material);
        m_aiTextFlag = false;
    } else {
        // obj was fetched before this, so the selection can be cleared and then set again on this
        // one object.
        page->clearSelection();
        if (obj->GetType() == OT_TEXT)
            CTextFontHelper::instance()->insertWritingMaterial(obj, material);
        else
            setSelectedText(obj, material);
        // The layer's name is updated after the text has changed, so that it can follow the new
        // text.
        m_host->updateTextLayerName(obj, false);
        if (auto *item = dynamic_cast<CBaseObject *>(obj))
            item->setSelected(true);
    }
    m_host->showSelectTool();
    m_host->refreshTextRecord();
}

void CArtTextController::doSvgInsertWritingMaterial(const QString &material)
{
    qDebug() << "---doSvgInsertWritingMaterial---" << material;
    m_host->enterSelectOperation();
    // The host does not adopt the framework here, unlike in doInsertWritingMaterial(). This path
    // also sets the text attribute for every object type and does not update the layer name.
    enterSelectCode(false);
    CKVRootObject *obj = m_host->selectedObject();
    IKvPage *page = m_host->currentPage();
    if (!obj || !page || m_aiTextFlag) {
        if (!material.isEmpty())
            doInsertArtText(material);
        m_aiTextFlag = false;
    } else {
        page->clearSelection();
        setSelectedText(obj, material);
        if (auto *item = dynamic_cast<CBaseObject *>(obj))
            item->setSelected(true);
    }
    m_host->afterToolChanged(kArtTextSelectCode);
    m_host->refreshTextRecord();
}

void CArtTextController::emptyWritingMaterial()
{
    m_host->enterSelectOperation();
    enterSelectCode(true);
    CKVRootObject *obj = m_host->selectedObject();
    IKvPage *page = m_host->currentPage();
    if (obj && page) {
        page->clearSelection();
        // Only the text is emptied: the object stays on the page and is selected again. With no
        // object or page, just the tool and record steps run.
        setSelectedText(obj, QString());
        if (auto *item = dynamic_cast<CBaseObject *>(obj))
            item->setSelected(true);
    }
    m_host->afterToolChanged(kArtTextSelectCode);
    m_host->refreshTextRecord();
}

// Seam requests for AI text (`CKVMainWindow::aiText`), for AI painting I: no request is sent: the
// user is told that text generation is not available and the AI-text flag is lowered.
void CArtTextController::aiText(const QString &operType, int textType)
{
    // No online service writes texts for us yet: say so, and lower the flag the
    // panel raised, so that the next material from the list is not taken for a
    // reply that will never come.
    writeLog(QStringLiteral("aiText %1 %2: text generation is not available").arg(operType).arg(textType));
    m_aiTextFlag = false;
    m_host->showNotice(objectText("IDS_SETUP_MSG_TITLE", "Message"),
                       objectText("IDS_AI_TEXT_NOT_AVAILABLE", "Text generation is not available in this version."));
}

void CArtTextController::onMessageSendResult(const QString &materialType, const QString &msgType,
                                             const QString &result)
{
    // Other message types are ignored, and a "like" reply other than "exceed" shows nothing. Only
    // a "getAIText" reply for "text_material" can replace the selected object's text; the other
    // generated texts become new objects.
    if (msgType == QLatin1String("like")) {
        if (result == QLatin1String("exceed"))
            m_host->showMsgBox(objectText("IDS_SETUP_MSG_TITLE", "Message"),
                               objectText("IDS_LIKE_COUNT_EXPIRED", "The like count has exceeded."), 1, 1);
    } else if (msgType == QLatin1String("getAIArtText")) {
        doInsertAIText(result);
    } else if (msgType == QLatin1String("getAIText")) {
        if (materialType == QLatin1String("text_material"))
            doInsertWritingMaterial(result);
        else
            doInsertAIText(result);
    }
}

void CArtTextController::setArtTextParam(const QVariantMap &params)
{
    CKVRootObject *obj = m_host->selectedObject();
    if (!obj)
        return;
    const QString action = params.value(QStringLiteral("action")).toString();
    qDebug() << "action = " << action;
    // An action other than "confirm", even an empty one, is applied directly without the undoable
    // call. Parameters with no action entry count as confirmed.
    if (params.contains(QStringLiteral("action")) && action != QLatin1String("confirm")) {
        obj->setAllAttributes(params, false);
    } else {
        QVariantMap current;
        obj->getAllAttributes(current);
        // Holds just the keys being changed, so undoing does not touch other attributes. For a key
        // the object does not report, such as possibly "action" itself, the old value is an
        // invalid QVariant.
        QVariantMap old;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            old.insert(it.key(), current.value(it.key()));
        m_host->setAttributesUndoable(obj, params, old);
    }
    // Published in both cases, and as received: the changed entries, not the object's full set.
    publishArtTextRecord(params);
}

QRectF CArtTextController::extendStrokeWidth(const QRectF &rect, CKVRootObject *obj)
{
    if (!obj)
        return rect;
    // Half the width is cut to a whole number: a pen of 5 grows the rectangle by 2 on each side,
    // so 100 by 50 becomes 104 by 54, and a pen of 1 leaves it unchanged.
    const int half = obj->getMyPenWidth() / 2;
    return rect.adjusted(-half, -half, half, half);
}
