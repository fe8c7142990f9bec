// CKVMainWindow: art text and AI text insertion, writing materials and the
// art-text panels' changes.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "canvas/ZoToolController.h"
#include "canvas/commands/AttributeCommand.h"
#include "objects/TextFontHelper.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <framework/BaseObject.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QColor>
#include <QDataStream>
#include <QDebug>

namespace {

constexpr int kOpSelectCode = 91;
const QColor kDefaultFill(255, 0, 0, 255);

QVariantMap mapEntry(const QVariantMap &record, const char *key)
{
    const QVariant value = record.value(QLatin1String(key));
    return value.userType() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

// The art-text record a new art text starts from; `ai` for generated text.
QVariantMap artTextRecord(const QVariantMap &remembered, const QString &text, bool ai)
{
    QVariantMap record;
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
                  ai ? QString() : trText("IDS_TEXT_DEFAULT_WORD", "please input text"));
    take("font_family", trText("IDS_TEXT_DEFAULT_FONT1", "song"));
    take("pen_color", QStringLiteral("#00000000"));
    take("pen_width", 1);
    take("color", kDefaultFill);
    record.insert(QStringLiteral("fillcolor"), remembered.contains(QStringLiteral("color"))
                                                   ? remembered.value(QStringLiteral("color"))
                                                   : QVariant(kDefaultFill));
    if (ai)
        record.insert(QStringLiteral("textalignment"), 0);
    else
        take("textalignment", 1);
    return record;
}

// A new art text starts without a shadow; only the remembered colour is kept.
QVariantMap newShadowParams(const QVariantMap &userRecord)
{
    const bool remembered = userRecord.contains(QStringLiteral("shadowparam"));
    QVariantMap shadow = mapEntry(userRecord, "shadowparam");
    QColor colour;
    if (remembered) {
        if (shadow.contains(QStringLiteral("shadow_color"))) {
            colour = QColor(shadow.value(QStringLiteral("shadow_color")).toString());
            colour.setAlpha(255);
        } else {
            colour = QColor(0, 0, 0, 128);
        }
    }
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
        if (!separator.isEmpty())
            text.replace(separator, QStringLiteral("\n"), Qt::CaseSensitive);
    }
    return text;
}

void selectTheTool()
{
    if (CZoToolController *tools = toolController())
        tools->setToolType(CZoToolController::SELECT, QVariantMap(), true);
}

} // namespace

CKVRootObject *CKVMainWindow::dressNewArtText(CKVRootObject *obj, const QVariantMap &record, const QSizeF &box)
{
    obj->setAllAttributes(record, true);
    obj->setSize(box, false, true);
    const QVariantMap shadow = newShadowParams(userOperRecord());
    obj->setOtherParams(shadow, false);
    setShadowAttribute(shadow);
    emit updateShadowAttribute();
    return obj;
}

void CKVMainWindow::publishArtTextRecord(const QVariantMap &record)
{
    setArttextAttribute(record);
    emit updateArtTextAttribute();
}

void CKVMainWindow::doInsertArtText(const QString &strInputText)
{
    doSelectObject();
    IFramework *framework = GetFramework();
    CKVRootObject *obj = framework ? framework->createObject(OT_ART_TEXT, 0, true, nullptr) : nullptr;
    IKvPage *page = getCurrentPage();
    if (obj && page) {
        CKVRootObject *selected = getSelectedObject();
        const bool handOver = selected && isSvgType() && selected->GetSubType() != OT_SVG_SHAPE;
        page->clearSelection();
        const QVariantMap record = artTextRecord(mapEntry(userOperRecord(), "arttextparam"), strInputText, false);
        const bool vertical = record.value(QStringLiteral("font_somehow")).toBool();
        dressNewArtText(obj, record, vertical ? QSizeF(80, 500) : QSizeF(500, 80));
        if (handOver) {
            // The SVG object learns its art text by key, never by address.
            CKVRootObject *target = selected->parentObject() ? selected->parentObject() : selected;
            QByteArray bytes;
            {
                QDataStream out(&bytes, QIODevice::WriteOnly);
                out << record << obj->getObjectKey();
            }
            QDataStream in(bytes);
            target->SetAttribute(ATTR_TEXT_HANDOVER, in, true);
        } else {
            page->addObject(obj, nextInsertPoint(), true, true);
        }
        if (auto *item = dynamic_cast<CBaseObject *>(obj); item && CKVAppSetting::GetInstance()->getAddObjSelected()) {
            item->setSelected(true);
            item->setShowHandles(item, true, true);
        }
        publishArtTextRecord(record);
    } else if (obj) {
        // Nothing to put it on.
        obj->Release();
    }
    getArttextParam();
    selectTheTool();
}

void CKVMainWindow::doInsertArtText()
{
    doInsertArtText(QString());
}

void CKVMainWindow::doInsertAIText(const QString &strText)
{
    if (strText.isEmpty())
        return;
    const QString text = oneClausePerLine(strText);
    doSelectObject();
    IFramework *framework = GetFramework();
    d->services.framework = framework;
    if (framework)
        framework->setOperationCode(kOpSelectCode, true, 0);
    CKVRootObject *obj = framework ? framework->createObject(OT_ART_TEXT, 0, true, nullptr) : nullptr;
    IKvPage *page = getCurrentPage();
    if (obj && page) {
        page->clearSelection();
        const QVariantMap record = artTextRecord(mapEntry(userOperRecord(), "arttextparam"), text, true);
        const QSizeF pageSize = page->getSize();
        dressNewArtText(obj, record, QSizeF(pageSize.width() / 6, pageSize.height() / 5));
        page->addObject(obj, QPointF(pageSize.width() / 20, pageSize.height() / 10), true, true);
        if (auto *item = dynamic_cast<CBaseObject *>(obj)) {
            item->setSelected(true);
            item->setShowHandles(item, true, true);
        }
        publishArtTextRecord(record);
    } else if (obj) {
        obj->Release();
    }
    doAfterToolChanged(kOpSelectCode);
    getArttextParam();
}

void CKVMainWindow::doInsertWritingMaterial(const QString &strMaterial)
{
    doSelectObject();
    IFramework *framework = GetFramework();
    d->services.framework = framework;
    if (framework)
        framework->setOperationCode(kOpSelectCode, true, 0);
    CKVRootObject *obj = getSelectedObject();
    IKvPage *page = getCurrentPage();
    if (!obj || !page || d->insert->aiTextFlag()) {
        if (!strMaterial.isEmpty())
            doInsertArtText(strMaterial);
        d->insert->setAiTextFlag(false);
    } else {
        page->clearSelection();
        if (obj->GetType() == OT_TEXT) {
            CTextFontHelper::instance()->insertWritingMaterial(obj, strMaterial);
        } else {
            QVariantMap map;
            obj->getAllAttributes(map);
            map.insert(QStringLiteral("text"), strMaterial);
            obj->setAllAttributes(map, true);
        }
        updateTextLayerName(obj, false);
        if (auto *item = dynamic_cast<CBaseObject *>(obj))
            item->setSelected(true);
    }
    selectTheTool();
    getTextParam();
}

void CKVMainWindow::doSvgInsertWritingMaterial(const QString &strMaterial)
{
    qDebug() << "---doSvgInsertWritingMaterial---" << strMaterial;
    doSelectObject();
    if (IFramework *framework = GetFramework())
        framework->setOperationCode(kOpSelectCode, true, 0);
    CKVRootObject *obj = getSelectedObject();
    IKvPage *page = getCurrentPage();
    if (!obj || !page || d->insert->aiTextFlag()) {
        if (!strMaterial.isEmpty())
            doInsertArtText(strMaterial);
        d->insert->setAiTextFlag(false);
    } else {
        page->clearSelection();
        QVariantMap map;
        obj->getAllAttributes(map);
        map.insert(QStringLiteral("text"), strMaterial);
        obj->setAllAttributes(map, true);
        if (auto *item = dynamic_cast<CBaseObject *>(obj))
            item->setSelected(true);
    }
    doAfterToolChanged(kOpSelectCode);
    getTextParam();
}

void CKVMainWindow::emptyWritingMaterial()
{
    doSelectObject();
    IFramework *framework = GetFramework();
    d->services.framework = framework;
    if (framework)
        framework->setOperationCode(kOpSelectCode, true, 0);
    CKVRootObject *obj = getSelectedObject();
    IKvPage *page = getCurrentPage();
    if (obj && page) {
        page->clearSelection();
        QVariantMap map;
        obj->getAllAttributes(map);
        map.insert(QStringLiteral("text"), QString());
        obj->setAllAttributes(map, true);
        if (auto *item = dynamic_cast<CBaseObject *>(obj))
            item->setSelected(true);
    }
    doAfterToolChanged(kOpSelectCode);
    getTextParam();
}

void CKVMainWindow::setBoolAiText(bool bState)
{
    d->insert->setAiTextFlag(bState);
}

bool CKVMainWindow::getBoolAiText() const
{
    return d->insert->aiTextFlag();
}

// Seam requests for AI text (`CKVMainWindow::aiText`), for AI painting: no request is sent: the
// user is told that text generation is not available and the AI-text flag is lowered.
void CKVMainWindow::aiText(const QString &strAIOperType, int iAITextType)
{
    // No online service writes texts for us yet: say so, and lower the flag the
    // panel raised, so that the next material from the list is not taken for a
    // reply that will never come.
    writeLog(QStringLiteral("aiText %1 %2: text generation is not available").arg(strAIOperType).arg(iAITextType));
    d->insert->setAiTextFlag(false);
    showQmlMessage(trText("IDS_SETUP_MSG_TITLE", "Message"),
                   trText("IDS_AI_TEXT_NOT_AVAILABLE", "Text generation is not available in this version."),
                   QStringLiteral("info"), true);
}

void CKVMainWindow::onNotifyMessageSendResult(const QString &materialType, const QString &msgType,
                                              const QString &strResult, int)
{
    if (msgType == QLatin1String("like")) {
        if (strResult == QLatin1String("exceed"))
            showMsgBox(trText("IDS_SETUP_MSG_TITLE", "Message"),
                       trText("IDS_LIKE_COUNT_EXPIRED", "The like count has exceeded."), 1, 1);
    } else if (msgType == QLatin1String("getAIArtText")) {
        doInsertAIText(strResult);
    } else if (msgType == QLatin1String("getAIText")) {
        if (materialType == QLatin1String("text_material"))
            doInsertWritingMaterial(strResult);
        else
            doInsertAIText(strResult);
    }
}

void CKVMainWindow::setArtTextParam(const QVariantMap &params, bool)
{
    CKVRootObject *obj = getSelectedObject();
    if (!obj)
        return;
    const QString action = params.value(QStringLiteral("action")).toString();
    qDebug() << "action = " << action;
    if (params.contains(QStringLiteral("action")) && action != QLatin1String("confirm")) {
        obj->setAllAttributes(params, false);
    } else {
        QVariantMap current;
        obj->getAllAttributes(current);
        QVariantMap old;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            old.insert(it.key(), current.value(it.key()));
        auto *command = new CAttributeCommand(obj, params, old, nullptr);
        if (obj->setAllAttributes(params, true))
            CUndoRedo::GetInstance()->push(command);
        else
            delete command;
    }
    setArttextAttribute(params);
    emit updateArtTextAttribute();
}

QRectF CKVMainWindow::extendStrokeWidth(const QRectF &rcObj, CKVRootObject *pObj)
{
    if (!pObj)
        return rcObj;
    const int half = pObj->getMyPenWidth() / 2;
    return rcObj.adjusted(-half, -half, half, half);
}
