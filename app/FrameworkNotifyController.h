#pragma once

#include "app/FrameworkNotifyState.h"

#include <QList>
#include <QObject>
#include <QString>

class CBaseObject;
class CKVRootObject;
class CLayerListController;
class IFramework;
class IFrameworkNoticeTargets;
class IFrameworkNotifyHost;
class IFrameworkProgressHost;
class IKvPage;

// The framework's notifications to the window (the operations of
// IFrameworkNotify the window handles, and the codes of notify()): it keeps
// the layer list, the rulers and the object registry in step with the page,
// passes notices on to the features they concern and to QML as signals, and
// runs the progress of the framework's long jobs. The window it serves
// answers through the three hosts and repeats the signals as its own.
class CFrameworkNotifyController : public QObject
{
    Q_OBJECT

public:
    CFrameworkNotifyController(IFrameworkNotifyHost *window, IFrameworkNoticeTargets *targets,
                               IFrameworkProgressHost *progress, CLayerListController *layers,
                               QObject *parent = nullptr);
    ~CFrameworkNotifyController() override;

    // ---- the notices (IFrameworkNotify) ----
    // A code of ObjectTypes.h NotifyCode; false only when a painter was
    // needed and none could be made.
    bool notify(int code, int param, void *data, int extra);
    void selectionChanged(const QList<CKVRootObject *> &objects);
    // kind = ArrangeKind.
    void arrangeObject(CKVRootObject *obj, int kind);
    void objectAdded(CKVRootObject *obj);
    void layerListChanged();
    void objectListChanged();
    QString translate(const QString &id, const QString &def) const;
    void editObject(CKVRootObject *obj);
    void objectPropertyNotice(CBaseObject *item, int propertyId, const QString &text);
    void thumbnailNotice(int code);

    // ---- the state other concerns share ----
    FrameworkNotifyState &state();
    // The registered object of this key when it is still on the current page,
    // else the page's own lookup; null without a current page.
    CKVRootObject *findObjectByKey(const QString &key);
    void registerObjectKey(CKVRootObject *obj);
    // The rulers mark the current object and repaint.
    void refreshRulers();
    void refreshLayerList();

    // The framework the window runs on (none when it failed to start).
    IFramework *framework() const { return m_framework; }
    void setFramework(IFramework *framework) { m_framework = framework; }

signals:
    void toolTypeChanged(const QString &toolName);
    void supportFillCanvasChanged();
    void imageRecChanged(int progress);
    void updateFocusBlurParas(int bigW, int bigH, int littleW, int littleH, int imageSize);
    void updateFocusBlurOffsetXY(float x, float y);
    void gmicBlurUpdate(double a, double b);
    void gmicCircleUpdate(double centreX, double centreY, double radiusX, double radiusY);
    void notifyImageProcessProgress(int percent);
    void notifyImageProcessFinished();
    void layerMaskEditStateChanged();
    void layerMaskTypeChanged();
    void notifyUpdatePageScene(int pageno);
    void vpAnimatedTypeChanged();
    void objectValueUpdate(const QString &id, const QString &value);
    void objectValueVPUpdate(const QString &id, const QString &value);
    void eduObjSettingListChanged();
    void objectSelectionChanged(const QString &kind);
    void selectObjCountChanged();
    void updateOpacity();
    void notifyEffectLayerParamChanged();
    void notifyHistoryShowThumbnail(const QString &docName);

private:
    void arrangeInStack(IKvPage *page, CKVRootObject *obj, int kind);
    void objectAddedOnPage(CKVRootObject *obj);
    // Codes with more than a line of handling.
    void handleObjectSettings(const QString *json);
    void handleTeachingSettings(const QString *json);
    void handleFrameworkProgress(int param, bool *data);
    void handleMaskEdit(int param, CKVRootObject *mask, int extra);
    void handlePerspectiveCursor(const QString *text);
    // Code 312: data is the row list (update) or one row map (append).
    void handleChannelList(void *data, int extra);
    void handleLayerRow(CKVRootObject *obj, int extra);
    void handleSvgActiveAction();
    void handleGeometryChanged(CKVRootObject *obj, int extra);

    IFrameworkNotifyHost *m_window;
    IFrameworkNoticeTargets *m_targets;
    IFrameworkProgressHost *m_progress;
    CLayerListController *m_layers;
    FrameworkNotifyState m_state;
    IFramework *m_framework = nullptr;
};
