#pragma once

#include <QRectF>
#include <QString>
#include <QVariantMap>

class CKVRootObject;
class IArtTextHost;

// Art text and generated text on the page, writing materials put into the
// selected object, and the art-text panel's changes.
class CArtTextController
{
public:
    explicit CArtTextController(IArtTextHost *host);

    // Art text with the remembered art-text parameters (a null text: the
    // tool's empty one showing the placeholder word).
    void doInsertArtText(const QString &text);
    // Generated text, one clause per line, sized to the page; empty: nothing.
    void doInsertAIText(const QString &text);
    // A writing material into the selected object, or new art text when
    // nothing is selected or a generated reply is awaited.
    void doInsertWritingMaterial(const QString &material);
    void doSvgInsertWritingMaterial(const QString &material);
    void emptyWritingMaterial();

    // Raised by the material list before it asks for generated text.
    void setAiTextFlag(bool on) { m_aiTextFlag = on; }
    bool aiTextFlag() const { return m_aiTextFlag; }
    void aiText(const QString &operType, int textType);
    // A reply of the material service: likes, generated art text or text.
    void onMessageSendResult(const QString &materialType, const QString &msgType, const QString &result);

    // Art-text panel changes: a preview, or a confirmed change as one undo step.
    void setArtTextParam(const QVariantMap &params);

    // rect grown by half the object's pen on every side.
    static QRectF extendStrokeWidth(const QRectF &rect, CKVRootObject *obj);

private:
    CKVRootObject *dressNewArtText(CKVRootObject *obj, const QVariantMap &record, const QSizeF &box);
    void publishArtTextRecord(const QVariantMap &record);
    // The framework's select operation; adopt: the window works with the
    // framework from now on.
    void enterSelectCode(bool adopt);
    void setSelectedText(CKVRootObject *obj, const QString &text);

    IArtTextHost *m_host;
    // The next generated reply arriving as a writing material becomes new art text.
    bool m_aiTextFlag = false;
};
