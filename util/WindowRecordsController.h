#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class CUserRecordManage;
class IWindowRecordsHost;

// The main window's records: the user-operation record shared with its writer
// thread, the property records QML reads and writes (document information,
// folders, colours, attribute maps of the panels, the selection information),
// the layer-mask editing state, the play range and the other small flags the
// window publishes. The window forwards its properties here.
//
// Writes from QML merge without signals; the setters that report a change say
// so. The store* and reset* calls are for the window's handlers, which send
// the change signal themselves when they need one.
class CWindowRecordsController : public QObject
{
    Q_OBJECT

public:
    explicit CWindowRecordsController(IWindowRecordsHost *host, QObject *parent = nullptr);
    // Stops the record writer when nobody did, and waits for a last short run
    // a merge after the stop may have started.
    ~CWindowRecordsController() override;

    // ---- construction steps, in the window's order ----
    // Creates the writer (owned by the host's object), loads the stored record
    // and takes the current folder and the left panel size from it.
    void initUserOperRecord();
    void initDocInfo();
    // Reads the binary colours stored in the user record.
    void initColorInfo();
    void initSelectionInfo();
    // Hands the defaults of every shape type to the settings store.
    void initShapeTypeAttributes();

    // ---- the user-operation record ----
    // Shared with the writer thread: every access takes the record's mutex.
    // Reading answers a copy.
    QVariantMap userOperRecord() const;
    // Merges group by group, counts the change and wakes the writer (all under
    // the mutex). An empty map changes nothing. Emits nothing.
    void setUserOperRecord(const QVariantMap &changes);
    // For the writer (any thread): when merges are pending, copies the record
    // into out, sets the pending count back to 0 and answers true.
    bool takePendingUserOperRecord(QVariantMap &out);
    // Null before initUserOperRecord.
    CUserRecordManage *recordWriter() const;
    // Starts the writer when it does not run yet.
    void startRecordWriter();
    // The last write: the writer stores what is pending and ends.
    void stopRecordWriter();

    // ---- records written from QML ----
    QVariantMap docInfo() const;
    // Merges the given keys.
    void setDocInfo(const QVariantMap &info);
    void setDocInfoValue(const QString &key, const QVariant &value);
    QString curDirectory() const;
    // Empty = the default pictures folder; reports a change.
    void setCurDirectory(const QString &folder);
    QVariantMap colorInfo() const;
    // Stores only the given map's first entry in key order.
    void setColorInfo(const QVariantMap &entry);
    QVariantMap runCache() const;
    void setRunCache(const QVariantMap &values);
    QVariantMap objInfo() const;
    void setObjInfo(const QVariantMap &values);
    QVariantMap shapeAttribute() const;
    void setShapeAttribute(const QVariantMap &values);
    QVariantMap textAttribute() const;
    void setTextAttribute(const QVariantMap &values);
    // Replaces the whole text record (the text panel's snapshot).
    void replaceTextAttribute(const QVariantMap &record);
    QVariantMap arttextAttribute() const;
    void setArttextAttribute(const QVariantMap &values);
    QVariantMap phantomAttribute() const;
    void setPhantomAttribute(const QVariantMap &values);
    QVariantMap penAttribute() const;
    void setPenAttribute(const QVariantMap &values);
    QVariantMap shadowAttribute() const;
    // Merges and reports the change; an empty map does nothing.
    void setShadowAttribute(const QVariantMap &values);
    // The attribute maps themselves, for the pen and object controllers,
    // which edit them in place.
    enum class Attributes { Shape, Text, ArtText, Phantom, Pen, Shadow };
    QVariantMap &attributes(Attributes which);
    QString saveDirectory() const;
    void setSaveDirectory(const QString &folder);
    QVariantMap selectionInfo() const;
    // Replaces the selection information and reports it.
    void publishSelectionInfo(const QVariantMap &info);

    // ---- flags and states ----
    bool isEnglishSystem() const;
    void setEnglishSystem(bool english);
    int layerMaskEditState() const;
    // Reports a change.
    void setLayerMaskEditState(int state);
    void storeLayerMaskEditState(int state);
    int layerMaskType() const;
    // Reports a change.
    void setLayerMaskType(int type);
    void storeLayerMaskType(int type);
    // Leaving mask editing: when a mask type is set, the state and the type go
    // back to -1, each reported.
    void leaveLayerMaskEditing();
    bool isEnableObjectMotion() const;
    void setEnableObjectMotion(bool enabled);
    bool isBeMaximized() const;
    void setBeMaximized(bool maximized);
    QVariantList eduObjSettingList() const;
    // The rows themselves, for the handlers that fill them.
    QVariantList &eduObjSettings();

    // ---- the play range of the pages ----
    int playRangeFrom() const;
    // Reports a change; a To below it follows it up (and reports that too).
    void setPlayRangeFrom(int from);
    int playRangeTo() const;
    // Reports a change; a From above it follows it down (and reports that too).
    void setPlayRangeTo(int to);
    int playRangeMax() const;
    // Stores the page count as the range's end and reports it.
    void setPlayRangeMax(int count);
    // A document with pageCount pages: the range ends at its last page. Emits nothing.
    void resetPlayRange(int pageCount);
    // Stores the range and the page count as they are. Emits nothing.
    void storePlayRange(int from, int to, int pageCount);

    // ---- the program panel ----
    int vpAnimatedType() const;
    // Reports a change.
    void setVpAnimatedType(int type);
    void storeVpAnimatedType(int type);
    bool extendVPPanel() const;
    // Saves the choice in the settings, reports it and has the work area fitted again.
    void setExtendVPPanel(bool extend);

signals:
    void updateFolderInfo();
    void updateShadowAttribute();
    void selectionInfoChanged();
    void layerMaskEditStateChanged();
    void layerMaskTypeChanged();
    void playRangeFromChanged();
    void playRangeToChanged();
    void playRangeMaxChanged();
    void vpAnimatedTypeChanged();
    void extendVPPanelChanged();

private:
    IWindowRecordsHost *m_host;

    QVariantMap m_docInfo;
    QString m_curDirectory;
    QVariantMap m_colorInfo;
    QVariantMap m_runCache;
    QVariantMap m_objInfo;
    QVariantMap m_shapeAttribute;
    QVariantMap m_textAttribute;
    QVariantMap m_arttextAttribute;
    QVariantMap m_phantomAttribute;
    QVariantMap m_penAttribute;
    QVariantMap m_shadowAttribute;
    QString m_saveDirectory;
    QVariantMap m_selectionInfo;
    bool m_isEnglishSystem = false;
    int m_layerMaskEditState = -1;
    int m_layerMaskType = -1;

    bool m_isEnableObjectMotion = true;
    bool m_isBeMaximized = true;
    QVariantList m_eduObjSettingList;
    int m_playRangeFrom = 1;
    int m_playRangeTo = -1;
    int m_playRangeMax = 1;
    int m_vpAnimatedType = -1;
    bool m_extendVPPanel = false;

    // Guards the record and the pending count; a merge wakes the writer while
    // holding it.
    mutable QMutex m_userRecordMutex;
    QVariantMap m_userOperRecord;
    int m_userRecordPending = 0;
    QPointer<CUserRecordManage> m_writer;
    bool m_writerStopped = false;
};
