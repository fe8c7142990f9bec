#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariantMap>

#include <functional>

class CKVRootObject;
class CObjectListModel;
class QQmlContext;
class QQmlEngine;
class QWidget;

// Controller of the layer-style panel, published to QML as "layerStyleUIControl":
// the style data every layer-style operation shares (the initial style, the
// user's last used and default values, the texture fallback), and copy, paste
// and clear of whole styles over the layer list's selection.
class CKvLayerStyleUIControl : public QObject
{
    Q_OBJECT

public:
    // What the controller asks of the window it belongs to. Hooks left empty
    // answer "no page", "no layers" and record nothing.
    struct Host
    {
        std::function<bool()> hasCurrentPage;
        // The layer list's selection, in selection order (entries may be null).
        std::function<QList<CKVRootObject *>()> selectedLayers;
        // Pushes one undoable change of other parameters over several objects.
        std::function<void(const QList<CKVRootObject *> &, const QList<QVariantMap> &,
                           const QList<QVariantMap> &, int kind)>
            pushOtherParams;
        // The first selected object of the current page (null without one).
        std::function<CKVRootObject *()> pageObject;
        // The window's selected object: the first selected object of the
        // current page, else the first layer the layer list has selected.
        // Without the hook the dialog actions take the page's object.
        std::function<CKVRootObject *()> selectedObject;
        // The page of `mode` enables or greys out its controls.
        std::function<void(const QString &mode, bool checked)> modeChecked;
        // Opens "KvPsdLayerStyle.qml" without waiting for it to close; its
        // set-up runs before this returns.
        std::function<void()> showDialog;
    };

    // Publishes itself in the context.
    CKvLayerStyleUIControl(QWidget *window, QQmlContext *context);
    // Writes the last used and the default values to the data folder.
    ~CKvLayerStyleUIControl() override;

    void initQmlContext(QQmlContext *context, const QString &qmlName = QString());
    void setHost(const Host &host) { m_host = host; }
    Host host() const { return m_host; }
    // Folders of the user files, the skin and the copied textures; by default
    // the settings store's.
    void setFolders(const QString &dataFolder, const QString &skinFolder, const QString &tempFolder);

    // The object's style has an effect in force.
    static bool hasLayerStyle(CKVRootObject *obj);
    // `params` with the neutral values of the style keys it lacks (no style,
    // "SourceOver", 100): an undo that writes it back leaves no key behind.
    static QVariantMap withNeutralStyleKeys(QVariantMap params);
    // The object's "layerStyleData" (empty when missing).
    static QString readLayerStyleData(CKVRootObject *obj);
    // A fresh style with one instance of each list kind.
    static QString getInitialLayerStyleJson();
    // The default texture of stroke and pattern overlay.
    QString defaultTexturePath() const;
    // Leaves an existing regular file; any other path becomes the default texture.
    void ensureTextureFile(QString &path) const;

    // A picked texture copied into the data folder's "textures/", named by its
    // content; empty when it cannot be read or copied. Styles refer to copies
    // only, so a document never points at the user's own files.
    QString importTexture(const QString &picked) const;

    // Pictures the texture and pattern boxes offer: the default texture, then
    // the textures taken earlier (the data folder's "textures/"), newest first.
    Q_INVOKABLE QStringList textureFiles() const;

    Q_INVOKABLE QString getDefaultValueJson();
    Q_INVOKABLE void deleteDefaultValue();
    // The last used values: "layerStyleValue.json", else the initial style.
    QString lastUsedValueJson();
    void setLastUsedValueJson(const QString &json) { m_lastUsedStyle = json; }

    // The parameter text of one effect of the style under edit (instances from 1).
    Q_INVOKABLE QString getLayerStyleParams(const QString &mode, int index = 1);
    void setWorkingStyle(const QString &json) { m_workingStyle = json; }
    QString workingStyle() const { return m_workingStyle; }
    Q_INVOKABLE bool getPreviewState() const { return m_previewEnabled; }
    Q_INVOKABLE int getStyleItemNum() const { return m_currentItemNum; }

    Q_INVOKABLE bool canCopyLayerStyle();
    Q_INVOKABLE bool canPasteLayerStyle();
    Q_INVOKABLE bool canClearLayerStyle();
    Q_INVOKABLE bool hasLayerstyleCopyed() const { return !m_copiedStyle.isEmpty(); }
    Q_INVOKABLE void doCopyLayerStyle();
    Q_INVOKABLE void doPasteLayerStyle();
    Q_INVOKABLE void doDeleteLayerStyle();

    QString copiedStyle() const { return m_copiedStyle; }
    QString copiedBlendMode() const { return m_copiedBlendMode; }
    int copiedOpacity() const { return m_copiedOpacity; }

    // ---- the dialog (KvLayerStyleDialog.cpp) ----
    CObjectListModel *model() const { return m_model; }
    Q_INVOKABLE void doPsdLayerStyle(const QString &action);
    Q_INVOKABLE void doPsdBlendOption(const QString &action, const QVariantMap &params);
    Q_INVOKABLE QVariantMap getBlendOptionParams();
    Q_INVOKABLE QString getLayerEffectsParameters();
    Q_INVOKABLE void deleteEffect(int index);
    Q_INVOKABLE void setItemSelect(int index, bool setChecked = true);
    Q_INVOKABLE void setItemPreview(int index, bool checked);
    Q_INVOKABLE void setItemAdd(int index);
    Q_INVOKABLE void resetModel();
    Q_INVOKABLE void setPreview(bool state);
    // Stores one effect's parameters as the user's default values (instance 1 of lists).
    Q_INVOKABLE void setToDefaultValue(const QString &jsonParams, const QString &mode);
    // The user's default parameters of one effect; empty for an unknown mode.
    Q_INVOKABLE QString resetToDefaultValue(const QString &mode);
    Q_INVOKABLE void setLayerStyleParams(const QString &jsonParams, const QString &mode, int index);
    // Opens the dialog on the selected object and selects the row labelled `label`.
    void showLayerStyleDialog(const QString &label);
    void buildLayerStyleModel(const QString &json);
    void loadLayerStyleValue();
    QString getCurrentLayerStyle();
    void setCurrentLayerStyle(const QString &json);
    // Page file and mode of a row label; two empty texts for none.
    QPair<QString, QString> getStyleInfoByName(const QString &label) const;
    int getItemIndexInStyle(int index) const;
    int updateLayerStyleNum(const QString &label);
    // The delay of the timed preview (300 ms).
    void setPreviewDelay(int ms) { m_previewDelay = ms; }

signals:
    void notifySetCurrentIndex(int index);
    void notifyShowPage(const QString &qmlName);

private:
    CKVRootObject *visiblePageObject() const;
    // The object the dialog's actions (confirm, cancel, the previews, the
    // blend options) work on: the window's selected object.
    CKVRootObject *actionObject() const;
    void applyLayerStyleToObject(CKVRootObject *obj, const QString &json);
    void restoreOpeningStyle();
    void rememberLayerStyleValue(const QString &action);
    void setItemButtonsVisible(QVariantMap &row) const;
    void modeChecked(const QString &mode, bool checked);
    bool hasPage() const { return m_host.hasCurrentPage && m_host.hasCurrentPage(); }
    QList<CKVRootObject *> layers() const;
    QString dataFolder() const;
    QString readUserFile(const QString &name) const;
    void writeUserFile(const QString &name, const QString &text) const;

    QWidget *m_window;
    Host m_host;
    QString m_dataFolder;
    QString m_skinFolder;
    QString m_tempFolder;
    bool m_previewEnabled = true;
    CObjectListModel *m_model = nullptr;
    QString m_pendingPreviewStyle;
    QString m_openingStyle;
    bool m_previewPending = false;
    QVariantMap m_openingBlendOptions;
    int m_previewDelay = 300;
    QString m_workingStyle;
    int m_currentItemNum = 0;
    QString m_copiedStyle;
    QString m_copiedBlendMode;
    int m_copiedOpacity = 100;
    QString m_lastUsedStyle;
    QString m_defaultValueStyle;
};
