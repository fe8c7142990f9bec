#pragma once

#include "kvobjects/KvObjectsGlobal.h"

#include <framework/BaseObject.h>

#include <QBitArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>

// One laid-out stamp: picture index, centre and size in stamp-picture pixels,
// darkening (0 or negative) and an angle that is kept but not drawn.
struct StampRecord
{
    qint32 imageIndex = 0;
    double centreX = 0;
    double centreY = 0;
    QSizeF size;
    double brightness = 0;
    double angle = 0;
};

// The stamp object: fills its rectangle with copies of a few stamp pictures,
// in rows ("order") or at random places ("random"), each copy with its own
// size and brightness, shown as one cached picture.
//
// Record (after the base data, whose other parameters carry the stamp list and
// the dynamics flags): int32 picture count and the pictures, the mode (QString),
// int32 stampNum, uint8 stampRatio, int32 rowSpacing, int32 columnSpacing, bool
// isStampRandom, double scale.
class KVOBJECTS_EXPORT CScribbleStampObj : public CBaseObject
{
    Q_OBJECT

public:
    static constexpr int kMaxCanvasSide = 33000;
    static constexpr int kMaxStampImages = 256;
    static constexpr int kMaxStamps = 10000;

    explicit CScribbleStampObj(int kind = -1, bool isNew = false, QGraphicsItem *parent = nullptr);
    ~CScribbleStampObj() override;

    QString getObjName() const override;
    virtual void setStampSubType(int subType);

    QRectF boundingRect() const override;

    void OnQPainterDraw(QPainter *painter) override;
    void onCreateFinished(bool finished) override;
    bool canDo(int op) override;
    void Release() override;
    void setSize(const QSizeF &size, bool undo, bool notify) override;
    bool GetSpecialProperty(int id, QDataStream &stream) override;
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override;
    using CBaseObject::SetSpecialProperty;
    bool getAllAttributes(QVariantMap &attributes) override;
    bool setAllAttributes(const QVariantMap &attributes, bool undoable) override;
    bool save(QDataStream &stream) override;
    bool load(QDataStream &stream) override;
    bool saveJson(QJsonObject &json) override;
    bool loadJson(const QJsonObject &json) override;
    bool getImageCache(QImage &out, const QRectF &rect, int flags, double scale) override;

    void setStampImages(const QList<QImage> &images);
    // The art-pen command's name for the same.
    void setArtPenImages(const QList<QImage> &images) { setStampImages(images); }
    void setStampParameters(const QVariantMap &params);

    // Layout and rendering.
    void updateStampImage();
    void paintStampObject(QPainter *painter);
    bool layoutSizeChanged() const;

    // Read-outs.
    const QList<StampRecord> &stampRecords() const { return m_records; }
    QImage stampPicture() const { return m_stampPicture; }
    QString actionMode() const { return m_actionMode; }
    int stampNum() const { return m_stampNum; }
    int stampRatio() const { return m_stampRatio; }
    double scale() const { return m_scale; }
    quint16 dynamicsFlag() const { return m_dynamicsFlag; }
    bool isDynamicRatio() const { return m_isDynamicRatio; }
    bool isDynamicBright() const { return m_isDynamicBright; }
    bool isDynamicAngle() const { return m_isDynamicAngle; }
    QList<QImage> stampImages() const { return m_stampImages; }
    // Seeds the next layouts' generator with a fixed value instead of the clock.
    void setLayoutSeed(quint32 seed) { m_fixedSeed = seed; m_hasFixedSeed = true; }

    // The parameter block an undo step returns to.
    QByteArray stampParameterState() const;
    bool restoreStampParameterState(const QByteArray &state);

signals:
    void notifyPreviewImage();

public slots:
    void onNotifyPreviewImage();

private:
    struct Settings
    {
        QString actionMode;
        int stampNum = 0;
        int stampRatio = 0;
        int rowSpacing = 0;
        int columnSpacing = 0;
        bool isStampRandom = true;
        bool isDynamicRatio = false;
        bool isDynamicBright = false;
        bool isDynamicAngle = false;
        bool isAllowCrossborder = false;
        bool operator==(const Settings &o) const;
    };
    Settings currentSettings() const;

    void layoutStamps();
    StampRecord computeStamp(int index, bool sizeVariation, bool brightVariation, bool angleVariation);
    QPointF placeStamp(const QSize &canvas, const QSize &stamp);
    QImage stampVariant(int index, const QSizeF &size, double brightness);
    void renderStamps();
    QSize canvasSize(double *ratio) const;
    int nextRandom();
    void setDynamicsFlag(quint16 value);

    void writeStampParameters(QDataStream &out) const;
    bool readStampParameters(QDataStream &in);
    void exchangeStampOtherParams(bool write);
    void paintFill(QPainter *painter);

    QMap<QString, QImage> m_variantCache;
    QList<QImage> m_stampImages;
    QString m_actionMode = QStringLiteral("random");
    qint32 m_stampNum = 20;
    quint8 m_stampRatio = 100;
    qint32 m_rowSpacing = 0;
    qint32 m_columnSpacing = 0;
    bool m_isStampRandom = false;
    double m_scale = 1.0;
    QList<StampRecord> m_records;
    bool m_isDynamicRatio = true;
    bool m_isDynamicBright = true;
    bool m_isDynamicAngle = true;
    bool m_isAllowCrossborder = false;
    QBitArray m_dynamicsBits;
    quint16 m_dynamicsFlag = 15;
    QRectF m_laidOutRect;
    QImage m_stampPicture;
    Settings m_snapshot;
    double m_sizeRatio = 1.0;
    bool m_keepLayout = false;
    quint32 m_random = 1;
    quint32 m_fixedSeed = 0;
    bool m_hasFixedSeed = false;
};
