#pragma once

#include <QJsonDocument>
#include <QObject>
#include <QString>

#include <memory>

class CKVRootObject;
class CObjectListModel;
class CShortCutKeyManage;
class IKeyActionHost;
class IKeyCommandHost;
class QKeyEvent;

// The editor's keyboard: the gates of the special modes, the shortcut table's
// actions, the fixed single keys, the temporary tools (Space for the hand, Alt
// for the eyedropper or the other zoom), the opacity digits and the brush-size
// brackets; and the shortcut table the settings page edits. It keeps the
// key state; the window it serves answers through the two hosts and repeats
// the signals as its own.
class CKeyCommandController : public QObject
{
    Q_OBJECT

public:
    CKeyCommandController(IKeyCommandHost *host, IKeyActionHost *actions, QObject *parent = nullptr);
    ~CKeyCommandController() override;

    // ---- key events ----
    void keyPressEvent(QKeyEvent *event);
    void keyReleaseEvent(QKeyEvent *event);
    // Offers the key to a selected SVG or bezier object; true when it took it.
    bool keyPressEventSVG(QKeyEvent *event);

    // ---- key state ----
    // Every press is ignored while set.
    void setKeyPressEvent(bool blocked);
    bool isKeyPressBlocked() const;
    void setShiftEntered(bool entered);
    bool isShiftEntered() const;
    void setAigcExpVideo(bool on);
    void setPuzzleBtnEnabled(bool enabled);
    // The painters' brush radius and the retouch pen's key and width the
    // bracket keys change.
    int painterRadius() const;
    void setPainterRadius(int radius);
    QString retouchBrushKey() const;
    int retouchPenWidth() const;
    void setRetouchPen(const QString &brushKey, int width, bool widthByKey);
    // A bracket key is setting the retouch pen's width.
    bool isWidthByKey() const;
    // The retouch brushes ("bright", "dark", "blur_filter", "sharp_filter", "finger", "clone").
    static bool isRetouchBrush(const QString &brushKey);
    // The opacity a digit key gives: pending is whether a first digit is
    // waiting, previous the percentage it gave.
    static int opacityForDigit(int digit, bool pending, int previous);
    // The opacity of the digit key (mode: what the opacity applies to);
    // final ends the entry.
    void setQmlTransparent(int key, bool cont, bool final);
    bool isQmlTransparent() const;

    // ---- the shortcut table ----
    CShortCutKeyManage *shortCutKeys() const;
    // Fills the settings page's list (owned by the caller) and the lookup.
    void loadShortCutKeys(CObjectListModel *model);
    CObjectListModel *shortcutListModel() const;
    // " ( key )" of the function's row, "" when it has none.
    QString getShortCutKeyData(const QString &function) const;
    bool checkShortcutExist(const QString &keytext) const;
    // 1 (after a warning) when the key is taken or reserved, else 0.
    int judgmentRepetition(const QString &keytext);
    // The key text of a key press; "" when it cannot be a shortcut.
    static QString updateShortcutDisplay(int key, int modifiers);
    void recordShortCutKey(int textnum, const QString &keytext);
    void saveShortCutKeysData();
    // The old text file's key of an action, and rewriting it there.
    static QString readShortCutKeysData(int num);
    static void changeShortCutKeysData(int textnum, const QString &keytext);
    static QJsonDocument readJson(const QString &strJson);

    // Whether shortcuts run (pages turn them off while they are up) and
    // whether the Delete key deletes.
    bool shortcutsEnabled() const { return m_shortcutsEnabled; }
    void setShortcutsEnabled(bool enabled) { m_shortcutsEnabled = enabled; }
    bool deleteEnabled() const { return m_deleteEnabled; }
    void setDeleteEnabled(bool enabled) { m_deleteEnabled = enabled; }

signals:
    void notifyAltPressed(bool pressed);
    void notifyChooseLeftFunc(const QString &funcName);
    void notifyMoveBtnIsUsed(bool used);
    void notifyDoStrawTool();
    void notifyCutCanvas();
    void notifyCloseCurProject();
    void notifyBrowseOrPuzzleClose();
    void notifyShareImage();
    void notifyUploadToAlbum();
    void notifyPuzzlePrint();
    void notifyPuzzleSave();
    void notifyZoom(const QString &zoomType);
    void notifyAttributeChanged(const QString &type, int value);
    void notifyUpToolLabl(const QString &strLabel);
    void notifyUpdateTransparent(int percent, const QString &mode, bool goesOn);
    void resetForegroundandBackgroundColors();
    void swapForegroundandBackgroundColors();
    void menuFileOpenDocumet(const QString &filePath);

private:
    // Escape during a drag goes to the page object that holds the mouse.
    bool escapeToDraggedItem(QKeyEvent *event);
    bool handleKeyGates(QKeyEvent *event);
    bool runShortcutAction(int function, QKeyEvent *event, CKVRootObject *root, int modifiers);
    bool runFixedKey(QKeyEvent *event, CKVRootObject *root, int modifiers);
    void pressAltTools(QKeyEvent *event);
    void changeBrushSize(bool larger);
    void refreshSelectionCursor(CKVRootObject *selection, int modifiers);
    // The perspective warp's picture may go on to the second step.
    bool perspectiveCanAdvance();
    void stepPerspectiveWarp(CKVRootObject *target, bool redo);
    // The picture adjustments' target: the root shown, unlocked, and passing
    // the warp selection, picture and warp picture checks.
    bool adjustTargetPasses(CKVRootObject *root);
    int currentTool() const;
    int functionOf(const QKeyEvent *event) const;

    IKeyCommandHost *m_host;
    IKeyActionHost *m_actions;
    std::unique_ptr<CShortCutKeyManage> m_shortCutKeys;
    CObjectListModel *m_shortcutModel = nullptr;

    bool m_keyBlocked = false;
    bool m_shiftEntered = false;
    bool m_aigcExpVideo = false;
    bool m_altEyedropper = false;
    bool m_puzzleButtonsEnabled = false;
    // Opacity digits: a first digit waits 1000 ms for a second.
    bool m_digitPending = false;
    int m_opacityPercent = 100;
    // The QML transparency flag the digits raise for their 1000 ms.
    bool m_qmlTransparent = false;
    // Brush size keys: the painters' radius and the retouch pen.
    int m_painterRadius = 20;
    QString m_retouchBrushKey = QStringLiteral("clone");
    int m_retouchPenWidth = 20;
    bool m_widthByKey = false;
    bool m_shortcutsEnabled = true;
    bool m_deleteEnabled = true;
};
