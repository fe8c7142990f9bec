#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVariantMap>

#include <zopsdutil/PsdLayerEffects.h>

class CKVRootObject;
class CZoPsdSaver;
class IDocument;
class IFramework;
class IKvPage;
class IPsdSaveHost;
class QImageEx;
struct PSDLayerRecord;
struct ZO_AdjustmentData;
struct ZO_CurveChannel;

// Writes the current page of the current document as a Photoshop document:
// made on the stack for one save, savePsd called once.
class CPsdSaveHelper : public QObject
{
    Q_OBJECT

public:
    // Why savePsd answered false.
    enum Failure { NoFailure, NothingToSave, TooLarge, WriteFailed };

    explicit CPsdSaveHelper(IPsdSaveHost *host, QObject *parent = nullptr);
    ~CPsdSaveHelper() override;

    bool savePsd(const QString &path);
    Failure failure() const { return m_failure; }
    // What the user is told for a failure.
    static QString failureText(Failure failure);

    // The writer under the export, for the tests' interrupted writes.
    CZoPsdSaver *saver() const { return m_saver; }

    // The object's pixels and their place on the page.
    void renderObjectImage(QImageEx &image, QRect &rect, CKVRootObject *object);
    void writeLayerMask(CKVRootObject *object, PSDLayerRecord *record);
    void applyBlending(CKVRootObject *object, PSDLayerRecord *record);
    void writeTextLayer(CKVRootObject *object, int resolution);
    void writeEffectLayer(CKVRootObject *object);
    void writeLayerStyle(CKVRootObject *object, PSDLayerRecord *record);
    void writeGuides();
    void writeSlices(IKvPage *page);

private:
    void writeObject(CKVRootObject *object, QList<CKVRootObject *> &groups, int resolution);
    void fillAdjustment(ZO_AdjustmentData &data, int kind, const QString &json, CKVRootObject *object);

    IPsdSaveHost *m_host;
    IFramework *m_framework;
    CZoPsdSaver *m_saver;
    Failure m_failure = NoFailure;
};

// The pieces of the export, each filling its part of a record.
namespace psdsave {

QString blendModeToPsdKey(const QString &name);
QString blendModeToEffectKey(const QString &name);
// The page's objects from the bottom of the stack to the top, each group's
// members before the group itself.
QList<CKVRootObject *> pageObjectList(IKvPage *page);
// 255 × percent / 100, truncated and at most 255; 255 without a value.
int opacityByte(const QVariant &percent);
// Whether the angle (degrees) counts as a rotation: within 0.99 of a whole
// turn does not.
bool isRotated(double degrees);

// Text layers.
void fillTextRecord(PSDLayerRecord *record, QVariantMap &document, int resolution, const QRectF &boundingBox,
                    const QRectF &boxBounds, const QTransform &transform, int orientation, bool boxText,
                    IPsdSaveHost *host = nullptr);
QStringList collectTextFonts(const QVariantList &fragments);
int fontIndex(const QStringList &fonts, const QString &family);
int justificationOf(int textAlignment);
QVariantMap colorToEngineColor(const QString &text);

// Layer styles and adjustment layers.
void computeGradientGeometry(int type, int &angle, int &scale, const QString &begin, const QString &end,
                             int offset[2]);
ZO_Pattern makePattern(const QString &source);
QList<psd_curve_point> makeLinearContour();
void appendCurveChannel(QList<ZO_CurveChannel> &channels, int index, const QList<QPoint> &points);
// The drop shadow's angle as the file wants it: above 180 one turn less.
int wrapAngle(int degrees);

} // namespace psdsave
