#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class CKVRootObject;
class IFramework;
class ISelectionHost;

// Selection tracking: the reaction to a changed selection (panels, counts,
// the current object and its motion rows), the selection queries and the
// object and SVG element notices that follow a selection. It keeps whether a
// vector shape is under its shape operation; the window it serves answers
// through the host and repeats the signals as its own.
class CSelectionController : public QObject
{
    Q_OBJECT

public:
    explicit CSelectionController(ISelectionHost *host, QObject *parent = nullptr);
    ~CSelectionController() override;

    // ---- queries ----
    // The first selected object of the current page, else the layer list's; null without one.
    CKVRootObject *getSelectedObject();
    // Reads the settings rows of the one selected teaching object again
    // (after an undo or redo changed its values); nothing for other kinds.
    void refreshSettingRows();
    // The object (the selected one when null) is an SVG object, an element
    // inside one or a Bezier-pen path.
    bool isSvgType(CKVRootObject *obj = nullptr);
    CKVRootObject *getRootObject();
    // Selected objects that the panels count (a lone group, mask, phantom or SVG object counts 0).
    int getSelectedItemCount();
    int getSelectedItemCountForStyle();
    bool canDeleteSelection();
    // The keys of the page's selected objects joined by ",".
    QString getSelectedObjectIds();

    // ---- reactions ----
    // The layer list's selection changed: panels, counts and the current object follow.
    void onSelectedObjectsChanged(const QList<CKVRootObject *> &selected);
    // Emits objectPositionChanged with the centre of the object's client rectangle.
    void notifyObjectPosition(CKVRootObject *obj);
    // After a property change of an object: undo state and the layer list follow.
    void onObjectPropertyChanged(int propertyCode, CKVRootObject *obj);
    // SVG element notices: 0 selection, 1 double click, 2 back to selection, 3 a file failed to open.
    void onSvgElementEvent(int type, QVariantMap params);
    // The arrange buttons of a lone selected group follow its row in the layer list.
    void updateGroupRightAdjust();
    // After the operation code changed to code: the hand cursor for panning
    // (93), else the selection's; the sign flag is worked out again from the
    // framework's code and the selected object; toolOrObjectChanged.
    void doAfterToolChanged(int code);
    // The first selected object shows its tool panel for the selection (the
    // settings' tool-bar switch changed).
    void showSelectionToolPanel();

    // ---- state ----
    // A vector shape is selected under its shape operation (or a shape tool is on).
    bool isSignOrBezierpen() const;
    void setSignOrBezierpen(bool on);
    bool isVectorObject() const;
    // Sets the flag and emits vectorObjectChanged.
    void setVectorObject(bool vector);
    // The current object's motion rows.
    QVariantList motionSettings() const;
    // The same rows, for the panel's changes to be kept in step with what was sent.
    QVariantList &motionSettingRows() { return m_motionSettings; }
    // Empties the motion rows (a new document) and emits motionSettingListChanged.
    void clearMotionSettings();

    // Whether the Tab key adds the next object to the selection.
    bool tabAddsObject() const { return m_tabAddsObject; }

signals:
    void objectSelectionChanged(const QString &kind);
    void selectObjCanDeleteChanged();
    void supportCopyObjsChanged();
    void toolOrObjectChanged();
    void updateIsEnableObjectMotionChanged();
    void selectionCountChanged(int count);
    void vpAnimatedTypeChanged();
    void eduObjSettingListChanged();
    void motionSettingListChanged();
    void updateOpacity();
    void notifyUpdateAdjustOrder(bool top, bool up, bool down, bool bottom);
    void objectPositionChanged(double angle, double x, double y, double width, double height);
    void vectorObjectChanged();
    void selectObjCountChanged();
    void notifyObjectSelectionChanged();
    void supportFillCanvasChanged();
    void svgElementSelectionChanged(const QVariantMap &params);
    void switchToPenActionWhenDoubleClicked();
    void autoSwitchToSelectionAction();

private:
    int currentTool() const;
    void reactWithoutObject(IFramework *framework, int tool);
    void reactWithObject(CKVRootObject *obj, const QList<CKVRootObject *> &selected, int tool);
    void showObjectToolPanel(CKVRootObject *obj, const QList<CKVRootObject *> &selected);
    void emitSelectionTail();
    QString selectionKind(CKVRootObject *obj, int tool, bool hiddenMask);
    void updateVectorFlags(IFramework *framework);
    // Hands the object's settings to the panel of its kind (animated image,
    // sound, video, teaching objects); false when the kind must not be shown.
    bool feedObjectPanels(CKVRootObject *obj, bool hiddenMask);
    // The teaching panel's rows of obj; false for kinds it does not show.
    bool feedSettingRows(CKVRootObject *obj, bool hiddenMask);
    // The panel record a newly selected object feeds (text, art text, shape),
    // and the liquify brush on a picture chosen under the liquify tool.
    void refreshObjectRecord(CKVRootObject *obj, int tool, bool hiddenMask);
    void selectLiquifyTarget(CKVRootObject *obj);

    ISelectionHost *m_host;
    bool m_signOrBezierpen = false;
    bool m_vectorObject = false;
    // A selection change was seen while the cutter was up.
    bool m_cutterFlag = false;
    QVariantList m_motionSettings;
    // The object whose motion rows m_motionSettings holds ("" = none).
    QString m_motionSettingsKey;
    bool m_tabAddsObject = true;
};
