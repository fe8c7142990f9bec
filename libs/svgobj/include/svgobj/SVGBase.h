#pragma once

#include "svgobj/SvgDocument.h"
#include "svgobj/svgobj_export.h"

#include <QBrush>
#include <QColor>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QPainterPath>
#include <QStringList>
#include <QVariantMap>

class CKVRootObject;
class CSVGObj;
class QDataStream;
class QGraphicsSceneMouseEvent;
class QJsonObject;
class QKeyEvent;
class QPainter;
class QPoint;
class QUndoCommand;
class QZoSvgNode;

// Value kinds of a property item.
enum DATA_TYPE { DT_BOOL = 0, DT_INT = 1, DT_DOUBLE = 2, DT_COLOR = 3, DT_STRING = 4 };

// One property an apparatus offers to the panel: its id, label key, record id
// (what undo steps and playback name it by) and kind. An int item may carry
// choices: extra = qint32 count (1..64), qint32 value of the first choice,
// count label keys; any other extra leaves it a plain number.
class SVGOBJ_EXPORT CSVGPropItem
{
public:
    static constexpr int kMaxChoices = 64;

    CSVGPropItem(int propId, const QString &labelKey, int recordId, int dataType, const QByteArray *extra,
                 bool special);

    int propId() const { return m_propId; }
    QString labelKey() const { return m_labelKey; }
    int recordId() const { return m_recordId; }
    int dataType() const { return m_dataType; }
    QStringList choices() const { return m_choices; }
    int firstChoiceValue() const { return m_firstChoice; }
    bool isSpecial() const { return m_special; }

private:
    int m_propId;
    QString m_labelKey;
    int m_recordId;
    int m_dataType;
    QStringList m_choices;
    int m_firstChoice = 0;
    bool m_special;
};

// The drawing behind an SVG object: one document for the object's life, its
// record part, its painting and, for apparatus, the control points the user
// drags, the property items and the settings list of the panel.
//
// Record part: quint32 magic 0x5A535647, quint16 major 1, quint16 minor 0,
// QByteArray the document as a record (UTF-8, at most 32 MiB), QVariantMap extra
// (reserved; keys read from newer files are written back).
class SVGOBJ_EXPORT CSVGBase
{
public:
    static constexpr quint32 kMagic = 0x5A535647;
    static constexpr quint16 kMajor = 1;
    static constexpr quint16 kMinor = 0;
    // Limits of a drag axis without its attribute: finite on purpose.
    static constexpr double kNoLimit = 1e9;

    CSVGBase(CSVGObj *owner, bool apparatusAttributes = true);
    virtual ~CSVGBase();
    CSVGBase(const CSVGBase &) = delete;
    CSVGBase &operator=(const CSVGBase &) = delete;

    // The document is reloaded in place; false (document unchanged) on a stream
    // error, bad magic, a newer major version or a document that does not parse.
    virtual bool save(QDataStream &stream);
    virtual bool load(QDataStream &stream);
    // "SvgBase": {"version": 1, "svg": record text}.
    virtual bool saveJson(QJsonObject &json);
    virtual bool loadJson(QJsonObject &json);

    // qint32 n, then n × (qint32 record id, QByteArray value).
    virtual void SavePropertyForPlayback(QDataStream &stream);
    virtual void LoadPropertyForPlayback(QDataStream &stream);
    virtual bool DoPlaybackActionEx(int recordId, QDataStream &stream);

    virtual bool getAllAttributes(QVariantMap &attributes);
    virtual bool setAllAttributes(const QVariantMap &attributes, bool final);
    virtual bool GetAttribute(int id, QDataStream &stream);
    virtual bool SetAttribute(int id, QDataStream &stream, bool bRecord, bool bUndo);
    virtual bool GetSpecialProperty(int id, QDataStream &stream);
    virtual bool SetSpecialProperty(int id, QDataStream &stream, bool flag);
    virtual bool PopupObjectMenu(const QPoint &screenPos);

    // The viewBox stretched onto target; flags bit 0 draws control points,
    // bit 2 the outline.
    virtual void paint(QPainter *painter, const QRectF &target);
    virtual void paintEx(QPainter *painter, const QRectF &target, int flags);

    // Input the apparatus takes (true) or leaves to the object (false): the
    // control-point drag, and Escape during it.
    virtual bool mousePressEvent(QGraphicsSceneMouseEvent *event);
    virtual bool mouseMoveEvent(QGraphicsSceneMouseEvent *event);
    virtual bool mouseReleaseEvent(QGraphicsSceneMouseEvent *event);
    virtual bool mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event);
    virtual bool keyPressEvent(QKeyEvent *event);

    // Parses getSVG() when the document is still empty, then control points,
    // items and outline.
    virtual bool loadSVG(bool bLoad);
    virtual QString getSVG();
    virtual int svgTypeId() const = 0;
    virtual void updateAllControlPoints();
    // The viewBox size, scaled down to at most 2048 a side, at least 1 × 1.
    virtual QSizeF getDefaultSVGSize() const;
    virtual void updateOutlineRegion();
    virtual void setSize(const QSizeF &size);
    virtual QSizeF getMinimizeSize();
    virtual double getMaxPenWidth();
    virtual void notifyObjectCreated();
    // Item coordinates; a movable control point within 4 screen px.
    virtual bool CheckHitTestHandlers(const QPointF &itemPos);
    virtual void setFillBrush(const QBrush &brush);
    virtual bool GetSettingArray(QJsonArray &out);
    virtual bool SetSettingArray(QMap<QString, QString> &settings, bool bRecord, bool bUndo);
    virtual bool GetSettingJson(QString &out);
    virtual bool SetSettingJson(const QString &json, bool bRecord, bool bUndo);
    virtual void setExternalFilled(bool filled);
    virtual void updateSVG(bool fit);
    virtual bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit);
    virtual double getXMin(QZoSvgNode *node);
    virtual double getXMax(QZoSvgNode *node);
    virtual double getYMin(QZoSvgNode *node);
    virtual double getYMax(QZoSvgNode *node);
    virtual QBrush getFillBrush();
    virtual QColor getPenColor();
    virtual void setPenColor(const QColor &color);
    virtual double getPenWidth();
    virtual void setPenWidth(double width);
    virtual int getPenStyle();
    virtual void setPenStyle(int style);
    virtual bool getInnerProperty(int id, QDataStream &out);
    virtual bool setInnerProperty(int id, QDataStream &in, bool bRecord, bool bUndo);
    virtual void initPropItems();
    virtual void initSpecialPropItems();
    virtual QString getPropName(int id);
    virtual void initGlobalPropValues();
    virtual void updateAfterPenWidthChanged();
    virtual bool CanMoveControlPoint(QZoSvgNode *node);
    virtual int actionIdToPropId(int actionId);
    // Document coordinates: the viewBox rectangle unless a subclass knows better.
    virtual QPainterPath getOutlinePath() const;

    // The viewBox moves by offset and grows by (dW, dH). With fit (and a sized
    // owner) the scale is kept and the object resized and placed so every
    // document point stays where it was on the page.
    void adjustSvgPosition(const QPointF &offset, double dW, double dH, bool fit);
    void resizeSVG(double dW, double dH, bool fit);
    // Attaches a detached clone of this document under id, after its origin.
    bool addNode(QZoSvgNode *node, const QString &id);
    bool removeNode(QZoSvgNode *node);
    // Pushed only when no undo or redo runs and the owner lies on the current
    // page; otherwise deleted.
    void addUndoRedo(QUndoCommand *cmd);
    void RecordBool(bool value, int recordId);
    void RecordInt(qint32 value, int recordId);
    void RecordColor(const QColor &value, int recordId);
    void RecordString(const QString &value, int recordId);
    void addAllItemsRegion(QPainterPath &path) const;
    void addAllControlPointsRegion(QPainterPath &path) const;

    // The drawing as a standalone standard SVG without its control points
    // (what other readers and icons show), at `size` (default: the canvas size).
    QByteArray exportDrawing(const QSizeF &size = QSizeF()) const;

    // {"settings": entries} as indented JSON to the notification sink, code 100.
    static void notifySettings(const QJsonArray &entries);
    // The object's whole settings the same way, when it has any (after an undo,
    // a redo or a cancelled drag, so the panel follows).
    static void notifyObjectSettings(CKVRootObject *obj);

    // Numbers of a path or points text from `from` up to the next command letter.
    static QList<double> parseNumbersList(const QString &text, int from = 0);
    static QString numbersToString(const QList<double> &numbers);
    static QString changePathHeight(const QString &d, double dy, int mode);
    static QString changePathBeginPoint(const QString &d, double dx, double dy);

    QZoSvgTinyDocument *document() const { return m_pSvgDoc; }
    // An apparatus document (private attributes, control points) or a plain drawing.
    bool isApparatus() const { return m_apparatusAttributes; }
    CSVGObj *owner() const { return m_pOwner; }
    QVariantMap extra() const { return m_extra; }
    void setExtra(const QVariantMap &extra) { m_extra = extra; }
    const QList<QZoSvgNode *> &controlPoints() const { return m_controlPoints; }
    const QList<CSVGPropItem *> &propItems() const { return m_propItems; }
    CSVGPropItem *propItemByRecord(int recordId) const;
    CSVGPropItem *propItemById(int propId) const;
    bool isDragging() const { return m_dragNode != nullptr; }
    // The construction flags (what the apparatus offers, see the constructor).
    bool optionA() const { return m_bOptionA; }
    bool optionB() const { return m_bOptionB; }
    bool optionC() const { return m_bOptionC; }
    bool optionD() const { return m_bOptionD; }
    bool optionE() const { return m_bOptionE; }

protected:
    // Rebuilds the property items (generic, then the class's).
    void rebuildPropItems();
    // A node's position in its parent's coordinates, and a move of it there.
    static QPointF nodePosition(const QZoSvgNode *node);
    static void moveNodeTo(QZoSvgNode *node, const QPointF &pos);
    // Nodes the pen and fill properties act on.
    QList<QZoSvgNode *> drawnNodes() const;
    bool applyValue(CSVGPropItem *item, QDataStream &in);

    CSVGObj *m_pOwner;
    QZoSvgTinyDocument *m_pSvgDoc;
    QList<QZoSvgNode *> m_controlPoints;
    QList<CSVGPropItem *> m_propItems;
    QPainterPath *m_pOutlinePath = nullptr;
    QVariantMap m_extra;
    bool m_apparatusAttributes;
    // A: fill offered; B: pen colour offered; C: pen width and style offered;
    // D: hit region is the stroked drawing; E: no resize handles.
    bool m_bOptionA = false;
    bool m_bOptionB = true;
    bool m_bOptionC = false;
    bool m_bOptionD = false;
    bool m_bOptionE = false;
    bool m_bExternalFilled = false;

private:
    QPointF eventItemPos(QGraphicsSceneMouseEvent *event) const;
    QPointF itemToDoc(const QPointF &itemPos) const;
    QZoSvgNode *controlAt(const QPointF &itemPos) const;
    void endDrag();

    QZoSvgNode *m_hitNode = nullptr;
    QZoSvgNode *m_dragNode = nullptr;
    QByteArray m_dragBefore;
    QPointF m_pressDoc;
    QPointF m_dragStart;
    bool m_dragUpdated = false;
};
