#pragma once

#include <QAtomicInt>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

class CImageEffectWorker;
class CImageWorker;
class CKVRootObject;
class IImageEffectDialogHost;
class IImageEffectRecordHost;
class IImageEffectTargetHost;
class IImageEffectWindowHost;
class QWidget;
class QImage;

// The image adjustments and effects of the effect dialogs and lists: each
// doImage... member writes one image-effect command and hands it to the
// effect worker (or, the direct ones, applies it at once) for the first
// selected object of the current page; nothing happens without a framework.
// Also the parameter dialogs of the effect list (focus blur, the G'MIC
// filters and their painter, stylize), the framework's progress, the list
// thumbnails, the blend-mode entries and the puzzle's picture jobs. The window
// forwards its members of the same names here and passes the signals on.
class CImageEffectController : public QObject
{
    Q_OBJECT

public:
    CImageEffectController(IImageEffectTargetHost *target, IImageEffectDialogHost *dialogs,
                           IImageEffectRecordHost *records, IImageEffectWindowHost *window,
                           QObject *parent = nullptr);
    ~CImageEffectController() override;

    // ---- the worker ----
    // Makes the effect worker over the image worker thread; the caller owns it.
    CImageEffectWorker *setUpWorker(QWidget *window, CImageWorker *imageWorker);
    CImageEffectWorker *worker() const { return m_worker; }
    void passImageEffect(const QByteArray &command, const QString &action, bool lazy);
    bool applySpecialProperty(CKVRootObject *target, int propertyId, QByteArray &bytes, bool flag, bool confirm);
    void setEffectConfirm(bool on) { m_effectConfirm = on; }
    bool isEffectConfirm() const { return m_effectConfirm; }
    // "confirm" and "cancel" close the dialog qmlName (the frosted-glass page
    // closes itself) and let the event loop run once.
    void closeEffectDialog(const QString &action, const QString &qmlName);

    // ---- the commands ----
    void doImageGrey();
    void doImageColorBalana(int RedOffset, int GreenOffset, int BlueOffset, const QString &action);
    void doImageBrightnessAndContrast(int iBrightness, double dContrast, const QString &action,
                                      const QString &closeQmlName);
    void doImageCurve(const QVector<QByteArray> &tables, const QString &action, const QString &closeQmlName);
    void doImageBlur(const QString &color, int iDepth, int iSharpSeq, const QString &action,
                     const QString &closeQmlName);
    void doImageOtherFilter(int nPara);
    void doImageFilter();
    void doImageSharp();
    void doImageEffect(const QString &strEffectId, int iPara, const QString &action, const QString &closeQmlName);
    void doImageEffectForSpreadImage(int iPara, const QString &action);
    void doImageEffectForRippleImage(qlonglong lPhase, qlonglong lCycle, qlonglong lSwing, int nMode,
                                     const QString &action);
    void doImageEffectForSpiralImage(double mAngle, const QString &action);
    void doImageEffectForRotate3DImage(double dAngle, qlonglong lThick, bool bHori, const QString &action);
    void doImageEffectForRollImage(int x_offset, int y_offset, const QString &action);
    void doImageEffectForMosaicImage(int nXDegree, int nYDegree, const QString &action);
    void doImageEffectForWind(int iWindPower, int iWindDirection, const QString &action);
    void doImageEffectForShake(int iXOffset, int iYOffset, const QString &action);
    void doImageUSMsharpen(int radius, double amount, int threshold, const QString &action);
    void doImageMoresharpen(int percent, const QString &action);
    void doImageEdgesharpen(double radius, const QString &action);
    void doImageHSL(const QString &color, int iMode, int iRate, const QString &action);
    // The ranges come as seven parallel lists; only the rows all of them carry are written.
    void doImageHSLAdjust(const QVariantList &hMinLeft, const QVariantList &hMaxLeft, const QVariantList &hMinRight,
                          const QVariantList &hMaxRight, const QVariantList &hRate, const QVariantList &sRate,
                          const QVariantList &lRate, bool colorize, const QString &action,
                          const QString &closeQmlName);
    void doImageColorBalance(int cyan_midtones, int magenta_midtones, int yellow_midtones, int cyan_shadows,
                             int magenta_shadows, int yellow_shadows, int cyan_highlights, int magenta_highlights,
                             int yellow_highlights, bool preserve_luminosity, const QString &action,
                             const QString &closeQmlName);

    // ---- parameter dialogs of the effect list ----
    void showSpecialEffectDialog(const QString &strEid);
    // False for a filter whose command the installed G'MIC library lacks.
    bool isEffectAvailable(const QString &strEid);
    void showSpecialEffectWithAnchorPoint(const QString &strEid);
    void doPreviewBlur(const QString &strEid);
    void doFocusBlur(const QVariantMap &parameters);
    void doImageGmicFilter(const QString &gmicCommand, const QString &action, const QString &filter);
    void doGmicEffect(const QVariantMap &parameters);
    void closeGmicPainter();
    // Style 9 without a picture turns the action into "cancel".
    void doImageStylize(int stylizeType, bool isCustom, const QString &stylize, int stylizeMixedValue,
                        int stylizeColorValue, QString action, bool bBackground, int nWidth, int nHeight);
    QString stylize_preview_path();
    // The back end's stylize job (a confirmed online stylize).
    void doOnlineImageStylize(const QVariantMap &parameters);
    // The selection's pixel count, else the target's width x height.
    double effectPixelCount(CKVRootObject *target) const;
    void showTooManyPixels();
    bool refuseMissingEffect(const QString &eid);
    void mergeRotationBeforeEffect();
    // The stylize templates of iconModelList: nine built-in styles and the custom one.
    void buildStylizeModel();
    QVariantList iconModelList() const { return m_iconModels; }

    // ---- progress ----
    // Framework progress: type 0 start, 1 progress, 2 end.
    int notifyProgressChanged(int param, int percent, int type);
    // An image loader's percent (any thread); false once loading is to stop.
    bool loadProgress(int percent);
    void slotImageProcessProgress(int percent);

    // ---- thumbnails and blend modes ----
    // The thumbnail of an "effect?effectid=..." address for the selected picture.
    void processThumbImage(QImage *out, const QString &id);
    QVariantList getMixMode(bool isMixedOption);
    QString getblendmodeText(int index, bool isMixedOption);
    int getblendmodeIndex(const QString &blendName, bool isMixedOption);

    // ---- puzzle pictures ----
    void insertImageTmpFile(const QString &path);
    bool scaleBigImageForPuzzle(const QString &sourceId, const QString &path);

    // The picture worker the effect worker (setUpWorker) hands pictures to;
    // releaseWorkers deletes both.
    CImageWorker *imageWorker() const { return m_imageWorker; }
    void setImageWorker(CImageWorker *worker) { m_imageWorker = worker; }
    void releaseWorkers();

signals:
    void simpleImageProcessEnd(const QString &filePath, const QString &processType, const QString &sourceId);
    void notifyImageProcessProgress(int percent);
    void notifyImageProcessFinished();
    void iconModelListChanged();

private:
    // The dialog of an effect list entry applies to the first selected, shown picture.
    CKVRootObject *shownTarget() const;

    IImageEffectTargetHost *m_target;
    IImageEffectDialogHost *m_dialogs;
    IImageEffectRecordHost *m_records;
    IImageEffectWindowHost *m_window;
    CImageEffectWorker *m_worker = nullptr;
    // Set while a confirming effect apply runs: its progress shows the busy page.
    bool m_effectConfirm = false;
    int m_maxReportedPercent = 0;
    // The stop flag was already down when the running computation started: a
    // load stopped earlier, not a stop asked of this computation.
    bool m_stopBeforeStart = false;
    int m_lastLabelPercent = -1;
    QAtomicInt m_lastLoadPercent{-1};
    QVariantList m_mixModes;
    QVariantList m_iconModels; // the stylize templates
    CImageWorker *m_imageWorker = nullptr;
};
