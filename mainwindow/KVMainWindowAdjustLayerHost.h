#pragma once

#include "imaging/AdjustLayerHost.h"

#include <QObject>

class CKVMainWindow;

// The window's side of the adjustment-layer controller: the selection, the
// layer list's record around a new layer, the undo step of a layer's
// parameters and the picture's histograms. A child of the window.
class CKVMainWindowAdjustLayerHost : public QObject, public IAdjustLayerHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowAdjustLayerHost(CKVMainWindow *window);
    ~CKVMainWindowAdjustLayerHost() override;

    QWidget *windowWidget() override;
    CKVRootObject *getSelectedObject() override;
    void updateLayerThumbnail(CKVRootObject *obj) override;
    void setCreatingImage(bool creating) override;
    void recordLayersBeforeCommand() override;
    void recordLayersAfterCommand() override;
    void dropLayersCommandRecord() override;
    int activeToolType() const override;
    bool pushOtherParamCommand(CKVRootObject *obj, const QVariantMap &after, const QVariantMap &before,
                               int kind) override;
    int getDocColorSpace() const override;
    bool getHistoGramValue(QVector<QVector<int>> &histograms, bool &isCmyk) override;

private:
    CKVMainWindow *m_window;
};
