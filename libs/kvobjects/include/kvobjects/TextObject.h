#pragma once

#include "kvobjects/KvObjectsGlobal.h"

#include <framework/BaseObject.h>

#include <QFont>
#include <QPainterPath>
#include <QStringList>
#include <QVariantMap>

// The text object (type 7) and the art text (10211): rich text held in the
// item's own document, dressed by the text parameter map (setAllAttributes /
// getAllAttributes). The map's font, colour and alignment keys apply to the
// whole text; "text" replaces the content as plain text. Editing starts with
// special property 101 (empty stream) and ends with 102; while it runs the
// keyboard types into the document.
//
// Further commands (special properties): 109 inserts a string, 110 scales,
// 111 answers the families no installed font has, 112 replaces a family
// (preview, "confirm" as one undo step, "cancel"), 113 shows or hides a number
// label, 114 keeps the state an edit returns to and 115 returns to it, 117
// answers the fill colour, 118 keeps the warp, 119 answers direction and
// scale, 120 prepares the text for conversion (ends editing). 108 rebuilds the
// text from a layered picture's text layer (PsdLayerPayload): its paragraphs
// and runs from the "block"/"fragment" JSON, kept as "document_data".
//
// Record (after base data): quint16 version 1, QVariantMap parameters (plain
// values only: bool, numbers, text, bytes), QString content as HTML.
class KVOBJECTS_EXPORT CTextObject : public CBaseObject
{
    Q_OBJECT

public:
    // Texts longer than this are cut: a text box is not a book.
    static constexpr int kMaxTextLength = 1 << 20;

    explicit CTextObject(int type = 7, int kind = -1, bool isNew = false);
    ~CTextObject() override;

    // A live text or art text by its object key (GUI thread); null when gone.
    static CTextObject *findByKey(const QString &key);

    bool isEditing() const { return m_editing; }
    QString plainText() const;
    // The text's paragraphs and runs as the "block"/"fragment" JSON a text
    // layer carries (what special property 108 reads).
    QString layoutJson() const;

    void OnQPainterDraw(QPainter *painter) override;
    bool getAllAttributes(QVariantMap &attributes) override;
    bool setAllAttributes(const QVariantMap &attributes, bool final) override;
    bool GetSpecialProperty(int id, QDataStream &stream) override;
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override;
    using CBaseObject::SetSpecialProperty;
    bool save(QDataStream &stream) override;
    bool load(QDataStream &stream) override;
    QString getLocalDisplayInfo(const QString &key, ILocalize *localize) override;
    bool isEmpty() override;
    // Art text keeps the box it is given; a text sizes itself to its content.
    void setSize(const QSizeF &size, bool undo, bool notify) override;
    using CBaseObject::setSize;
    // Art text: its outline width.
    int getMyPenWidth() override;
    // The glyph outlines of the text in object coordinates.
    QPainterPath getClientPath() override;

    // Families the text names that no installed font has, in order of appearance.
    QStringList missingFamilies() const;
    QString numberMark() const { return m_numberMark; }

    // The payload of special property 108, in stream order. Box text alone
    // carries the two rectangles (bounds first, then the box).
    struct PsdLayerPayload
    {
        QByteArray attributes;
        bool boxText = false;
        qint32 orientation = 1;
        double width = 0, height = 0, left = 0, top = 0;
        double transform[6] = {1, 0, 0, 1, 0, 0};
        qint32 warpStyle = 0, warpOrientation = 1;
        double warpHorizontal = 0, warpVertical = 0, warpValue = 0;
        double bounds[4] = {0, 0, 0, 0};
        double box[4] = {0, 0, 0, 0};
    };
    // Reads a payload with every length checked against the bytes left; false
    // for one cut short, a JSON over kMaxPsdAttributes, or a value not finite.
    static constexpr int kMaxPsdAttributes = 16 << 20;
    static bool readPsdLayerPayload(QDataStream &stream, PsdLayerPayload &out);

    // What an edit returns to: the parameters and the rich content.
    struct State
    {
        QVariantMap params;
        QString html;
    };
    State state() const;
    void restoreState(const State &state);

protected:
    // A double click starts typing at the click; leaving the text for another
    // object or panel ends it.
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The font keys as the document's default font (also what an empty text shows).
    QFont applyDefaultFont();
    void applyParameters();
    void relayout();
    void beginEditing();
    void endEditing();

    void registerKey();
    void unregisterKey();
    void replaceFamily(const QString &oldFamily, const QString &newFamily);
    bool replaceFontCommand(QDataStream &stream);
    // The numbered commands and questions; `handled` false leaves the number to the base.
    bool textCommand(int id, QDataStream &stream, bool &handled);
    bool textQuestion(int id, QDataStream &stream, bool &handled);
    // Special property 108: false, and the text unchanged, for a refused payload.
    bool applyPsdLayer(QDataStream &stream);
    void drawNumberMark(QPainter *painter);
    // The glyphs unwarped, and bent as the warp values say.
    QPainterPath glyphOutline() const;
    bool isWarped() const;
    QPainterPath warpedPath(const QPainterPath &path) const;

    QVariantMap m_params;
    bool m_editing = false;
    bool m_boxFixed = false;
    QString m_numberMark;
    // The state at special property 114; empty optional when no edit is open.
    bool m_hasEditBefore = false;
    State m_editBefore;
    // The state before the first preview of a font replacement.
    bool m_hasReplaceBefore = false;
    State m_replaceBefore;
    // Previewed replacements (old family -> new family), all shown together.
    QList<QPair<QString, QString>> m_replacePreview;
};
