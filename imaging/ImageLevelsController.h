#pragma once

#include "imaging/tonal/HistogramSet.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class CKVRootObject;
class IImageEffectDialogHost;
class IImageEffectRecordHost;
class IImageEffectTargetHost;

// The levels, threshold and photo-adjust dialogs: their commands on the first
// selected picture, the levels dialog's histogram pictures and percentages,
// the automatic values the dialogs start from, the level dialogs' channel
// names, and the undo step of an adjustment layer's parameters. The window
// forwards its members of the same names here and passes the signals on.
class CImageLevelsController : public QObject
{
    Q_OBJECT

public:
    CImageLevelsController(IImageEffectTargetHost *target, IImageEffectDialogHost *dialogs,
                           IImageEffectRecordHost *records, QObject *parent = nullptr);
    ~CImageLevelsController() override;

    // Warns when nothing is selected.
    void showColorLevelDialog();
    // "doFlag" is the action; up to five channels of input and output levels,
    // each value kept within its range.
    void doColorLevel(const QVariantMap &parameters);
    void doAutoColorLevel();
    // The levels dialog's histogram picture of a channel.
    void updateColorLevelImage(int index);
    // The levels page opened with a new picture provider: the histograms are
    // counted again and the composite channel shown.
    void colorLevelPageOpened();
    // Emits notifyPercentage with the shares of pixels around the input markers.
    void updateColorLevelPercentage(int channel, int low, int gama, int high);
    QVariantMap getAutoBrightContrastValue();
    void doAutoBinarization();
    void doColorBinary(const QVariantMap &parameters);
    int getImageDivideValue();
    // The binarization dialog's two output colours, from the stored choices.
    void upBinarizationOutColor();

    // withGray adds the grey entry to an RGB list.
    QStringList getChannelNames(bool withGray);
    // "curve", "hue" or "color balance": opens that photo-adjust dialog.
    void openObjectPhotoFunc(const QString &funcName);
    bool pushOtherParamCommand(CKVRootObject *obj, const QVariantMap &after, const QVariantMap &before, int kind);
    void updateLayerThumbnail(CKVRootObject *obj);

    const CHistogramSet &levelHistograms() const { return m_levelHistograms; }

    // Five tables of 256 counters for the colour-level display (made with
    // the controller, released at the window's teardown).
    quint32 *colorLevelTable(int index) const { return m_colorLevelTables[index].get(); }
    void releaseColorLevelTables();

signals:
    void notifyPercentage(int percent_low, int percent_low_gama, int percent_gama_high, int percent_high);
    void notifyPreviewImage();
    void callQmlRefeshImg();

private:
    // The first selected object when it is a shown picture.
    CKVRootObject *visiblePicture() const;

    IImageEffectTargetHost *m_target;
    IImageEffectDialogHost *m_dialogs;
    IImageEffectRecordHost *m_records;
    // The levels dialog's histograms (its "ColorLevelImage").
    CHistogramSet m_levelHistograms;
    std::unique_ptr<quint32[]> m_colorLevelTables[5];
};
