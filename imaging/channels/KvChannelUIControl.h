/*
 * Declares the object behind the QML channel panel: its availability properties, the calls QML
 * makes for list edits, selection, copying and dialogs, and the signals that report back to the
 * view. Of the methods declared here QML can call only the Q_INVOKABLE ones; the other public
 * methods are for C++ callers. Each property combines a stored flag with the shared m_modeState,
 * so one switch of the mode masks them all. Many C++ methods receive the rows as a QVariantList
 * argument, so a caller can hand them an edited copy before commit carries it further.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class CKVRootObject;
class IDocument;
class IKvChannelHost;
class IKvPage;

// Controller of the channel panel, published to QML as "channelUIControl".
// Every operation copies the current page's channel rows, edits the copy and,
// where it commits, assigns the whole copy back; renames, moves and option
// changes are steps of the page's undo stack. Indexes from QML, the window's
// list model and the page's rows are each checked: what is out of range is
// skipped. GUI thread only.
class CKvChannelUIControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool deleteEnable READ deleteEnable NOTIFY deleteEnableChanged)
    Q_PROPERTY(bool copyEnable READ copyEnable NOTIFY copyEnableChanged)
    Q_PROPERTY(bool channelOptionEnable READ channelOptionEnable NOTIFY channelOptionEnableChanged)
    Q_PROPERTY(bool mergeSpotChannelEnable READ mergeSpotChannelEnable NOTIFY mergeSpotChannelEnableChanged)
    Q_PROPERTY(bool createChannelEnable READ createChannelEnable NOTIFY createChannelEnableChanged)
    Q_PROPERTY(bool createSelectionEnable READ createSelectionEnable NOTIFY createSelectionEnableChanged)

public:
    // The values are fixed explicitly because rows travel as untyped variants. The enum is not
    // registered with Q_ENUM, so QML cannot use these names and has to work with the plain
    // numbers.
    enum ChannelType { MixChannel = 0, SingleChannel = 1, SpotColorChannel = 2, AlphaChannel = 3 };
    // Channels besides the composite a page may hold.
    static constexpr int kMaxChannels = 55;

    CKvChannelUIControl(IKvChannelHost *host, QObject *parent = nullptr);
    ~CKvChannelUIControl() override;

    // The mode masks the stored flag and does not replace it: with m_deleteEnable true and
    // m_modeState true the result is false. A change of m_modeState can therefore change all six
    // properties at once. QML bindings read a property again only on its own NOTIFY signal, so
    // each affected signal has to be emitted then, not just modeStateChanged.
    bool deleteEnable() const { return m_deleteEnable && !m_modeState; }
    bool copyEnable() const { return m_copyEnable && !m_modeState; }
    bool channelOptionEnable() const { return m_channelOptionEnable && !m_modeState; }
    bool mergeSpotChannelEnable() const { return m_mergeEnable && !m_modeState; }
    bool createChannelEnable() const { return m_createEnable && !m_modeState; }
    bool createSelectionEnable() const { return m_createSelectionEnable && !m_modeState; }

    // Panel state.
    Q_INVOKABLE bool getModeState() const { return m_modeState; }
    Q_INVOKABLE int getCurrentChannelIndex();
    Q_INVOKABLE int getOptionalColorCurrentChannelIndex();
    Q_INVOKABLE void moreOptions();
    // Not invokable, so the mode is switched from C++; QML reads it with getModeState and hears of
    // changes through modeStateChanged, as the mode is no property.
    void setModeState(bool state);
    void updateDeleteEnable(const QVariantList &rows);
    void updateCreateChannelEnable(const QVariantList &rows);
    void updateCopyEnable(const QVariantList &rows);
    void updateChannelOptionEnable(const QVariantList &rows);
    void updateMergeSpotChannelEnable(const QVariantList &rows);
    void updateEnableStates(const QVariantList &rows);
    void updateChannelList();
    void applyChannelStates(const QVariantList &rows);
    QString getChannelImageUrl(const QString &handle);
    void updateChannelImages(CKVRootObject *obj);
    // Static, so it has no access to the panel's flags or host and works from the rows alone. The
    // reference is not const: results go into the caller's own list.
    static void updateChannelCounters(QVariantList &rows);

    // Creation, deletion and the undo record.
    Q_INVOKABLE void addChannel(const QVariantMap &row);
    Q_INVOKABLE void createChannel(const QString &mode);
    Q_INVOKABLE void deleteChannel();
    // Takes the complete row lists from before and after the edit, not a difference, so the caller
    // must keep an untouched copy of the rows before it starts editing.
    void pushChannelUndo(IKvPage *page, int index, int secondIndex, const QVariantList &oldRows,
                         const QVariantList &newRows, const QString &textKey);

    // List edits.
    Q_INVOKABLE void modifyName(int index, const QString &name);
    Q_INVOKABLE void moveChannel(int srcIndex, int dstIndex);
    Q_INVOKABLE void mergeSpotColorChannel();
    Q_INVOKABLE void selectionToChannel();
    QString getUniqueChannelName(const QString &name, const QVariantList &rows);
    // Takes the same pair of indexes as pushChannelUndo, but just one of the row lists.
    void applyChannelList(int index, int secondIndex, const QVariantList &rows);

    // Selection and visibility.
    Q_INVOKABLE void clickSelect(int index);
    Q_INVOKABLE void clickVisible(int index);
    Q_INVOKABLE void moreSelect(int index);
    Q_INVOKABLE void doubleClickThumb(int index);
    Q_INVOKABLE void changeSelectObj();
    Q_INVOKABLE void channelToSelection();
    Q_INVOKABLE void channelOption();
    Q_INVOKABLE bool checkSelectMixChannel();

    // Copying.
    Q_INVOKABLE void copyChannel();
    Q_INVOKABLE QStringList getCopyChannelDstFiles();
    Q_INVOKABLE int getCopyChannelCurIndex();
    Q_INVOKABLE void confirmCopyChannel(const QString &dstName, int targetIndex, bool invert);
    QList<IDocument *> getSameSizeDocuments(const QSizeF &size);

    // The alpha and spot-colour dialogs.
    Q_INVOKABLE void setAlphaOptionParams(const QString &name, int indicate, const QColor &color, int transparent,
                                          int index);
    Q_INVOKABLE void setSpotOptionParams(const QString &name, const QColor &color, int densty, int index);
    Q_INVOKABLE void setCreateAlphaParams(const QString &name, int indicate, const QColor &color, int transparent);
    Q_INVOKABLE void setCreateSpotParams(const QString &name, const QColor &color, int densty);
    Q_INVOKABLE int getCreateIndicate() const { return m_createIndicate; }
    // Returns the alpha dialog's colour field; the spot colour is kept apart in m_createSpotColor,
    // which has no getter here.
    Q_INVOKABLE QColor getCreateColor() const { return m_createColor; }
    Q_INVOKABLE int getCreateTransRecord() const { return m_createTransparent; }
    void showAlphaOptionDialog(const QVariantMap &row, int index);
    void showSpotOptionDialog(const QVariantMap &row, int index);

    // The names of the selected rows, in list order.
    Q_INVOKABLE QStringList getChannelNames();

signals:
    void deleteEnableChanged();
    void copyEnableChanged();
    void channelOptionEnableChanged();
    void mergeSpotChannelEnableChanged();
    void createChannelEnableChanged();
    void createSelectionEnableChanged();
    void modeStateChanged(bool modeState);
    void updateListViewPos(const QString &mode, int selectIndex);
    void changeColor(const QString &mode, const QColor &color);

private:
    // Commit steps over an edited copy: counters, enable states, model, page, objects.
    enum CommitStep { Counters = 1, Enables = 2, Model = 4, Page = 8, Objects = 16, All = 31 };
    // The steps are single bits, combined with the or operator, which is why the parameter is an
    // int: Model | Page is 4 + 8 = 12, and All is 1 + 2 + 4 + 8 + 16 = 31. A new step needs the
    // next free power of two, 32, and All must grow with it. The rows are passed by non-const
    // reference, so the caller's copy may be changed.
    void commit(IKvPage *page, QVariantList &rows, int steps);
    bool isCmyk();

    // A plain pointer without a default value, unlike the fields below, so the constructor has to
    // set it.
    IKvChannelHost *m_host;
    bool m_deleteEnable = false;
    bool m_copyEnable = false;
    bool m_channelOptionEnable = false;
    bool m_mergeEnable = false;
    // Until the first update, creating a channel and creating a selection are reported as
    // possible, while the four flags above start out as unavailable.
    bool m_createEnable = true;
    bool m_createSelectionEnable = true;
    bool m_modeState = false;
    int m_imageSerial = 0;
    int m_createIndicate = 1;
    QColor m_createColor = QColor(255, 0, 0);
    int m_createTransparent = 50;
    QColor m_createSpotColor = QColor(0, 0, 0);
    int m_createSpotDensity = 50;
};
