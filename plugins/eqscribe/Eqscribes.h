#pragma once

#include "plugins/eqscribe/EqscribeExport.h"

#include <framework/BaseObject.h>
#include <framework/UndoRedo.h>

#include <QPointer>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class CUserFormulatorWidget;

// The math formula (object type 10300): MathML held, measured and drawn by an
// off-screen widget of the formula library, scaled to the object's size.
//
// Record (after the base data, which carries "scalefactor" in its other
// parameters): 13 QFont, 13 QColor, four qint32 sizes (regular, sub, sub-sub,
// large), the MathML as a QString. The stored fonts, colours and sizes are read
// but not applied. A record cut short or with an oversized string is refused
// and the object is left as it was.
class EQSCRIBE_EXPORT CEqscribes : public CBaseObject
{
    Q_OBJECT

public:
    static constexpr double kMinWidth = 170;
    static constexpr double kMinHeight = 65;
    // Longest MathML a record or the JSON form may carry (the library's input limit).
    static constexpr int kMaxFormulaChars = 4 * 1024 * 1024;
    static const char kDefaultFormula[];

    explicit CEqscribes(int subtype = 0, bool isNew = false, QGraphicsItem *parent = nullptr);
    ~CEqscribes() override;

    bool updateFormula(const QString &formula, bool rescale, QSizeF size);
    bool updateFormula(const QString &formula, bool rescale);
    void updateOrigSize();
    QString getFormula() const;

    double scale() const { return m_scale; }
    CUserFormulatorWidget *widget() const { return m_widget.get(); }

    void OnQPainterDraw(QPainter *painter) override;
    bool canDo(int op) override;
    void Release() override;
    void setSize(const QSizeF &size, bool undo, bool notify) override;
    bool save(QDataStream &stream) override;
    bool load(QDataStream &stream) override;
    bool saveJson(QJsonObject &json) override;
    bool loadJson(const QJsonObject &json) override;
    bool GetSettingJson(QString &out) override;
    bool SetSettingJson(const QString &json, bool record, bool undo) override;
    bool SetAttribute(int id, QDataStream &stream, bool record, bool undo = true) override;
    bool GetSpecialProperty(int id, QDataStream &stream) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    QString getObjName() const override;
    int type() const override;
    QGraphicsItem *GetGraphicsItemPtr() override;

private:
    friend class CEqscribesCommand;
    void paintSelf(QPainter *painter);
    void setScaleFactorParam();
    void takeScaleFactor();
    // After a load: the formula shown at the loaded size, reference size and scale fixed.
    void finishLoad(const QString &formula);
    // Runs the base's reading with its size calls taken as they come.
    bool readBase(const std::function<bool()> &read);
    bool readRecord(QDataStream &stream);
    QByteArray recordBytes(int version);
    void restoreRecord(const QByteArray &bytes, int version);

    std::unique_ptr<CUserFormulatorWidget> m_widget;
    QString m_formula;
    QSizeF m_referenceSize;
    double m_scale = 1.0;
    double m_baseScale = 1.0;
    QString m_snapshot;
    bool m_readingBase = false;
};

// One change of a formula's MathML from the panel; never merges.
class EQSCRIBE_EXPORT CEqscribesCommand : public CWbUndoCmd
{
public:
    static constexpr qint32 kKind = 1001;

    CEqscribesCommand(CEqscribes *object, const QString &oldFormula, const QString &newFormula);
    ~CEqscribesCommand() override;

    void undo() override;
    void redo() override;

private:
    void apply(const QString &formula, const QSizeF &size);

    qint32 m_kind = kKind;
    CEqscribes *m_object;
    QString m_oldFormula;
    QString m_newFormula;
    QSizeF m_oldSize;
    QSizeF m_newSize;
    bool m_done = false;
};
