#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QVariantMap>

class CKVRootObject;
class IInsertHost;
class IOnlineResultHost;
class QColor;

// Putting pictures and text on pages: where inserted objects go, the picture
// and text insert commands, the element and other-parameter editing of the
// panels, and thumbnails dragged from the material panels onto the canvas.
// The window forwards its insert members here and answers through the host,
// which outlives the controller.
class CInsertController : public QObject
{
    Q_OBJECT

public:
    explicit CInsertController(IInsertHost &host, QObject *parent = nullptr);

    // The parameters a "startview" of the text or other-parameter panels takes
    // from the selected object (the text panel's own cancel copy is the text
    // controller's).
    struct EditSnapshots
    {
        QVariantMap editSnapshot;
    };
    EditSnapshots &editSnapshots() { return m_snapshots; }

    // ---- placement ----
    // The cascading insert point: 10 scene units further on each call.
    QPointF nextInsertPoint();
    // x, y in the current view's widget coordinates; false without a view.
    bool setImgInsertPos(int x, int y);
    // Where the next inserted object goes (scene point); null while none is stored.
    QPointF insertPos() const { return m_insertPos; }
    void setInsertPos(const QPointF &pos) { m_insertPos = pos; }
    // Places a page object just made from a picture. insert false: the first
    // object of a file opened as a new document (sizes the page from it);
    // true: inserted on the current page by its kind ("image", "sticker",
    // "frame", "imageForAIGC", "imageForAIGCBatch", "Sprites") in one undo step.
    // False when the picture has no size (the user is told) or nothing was placed.
    bool addImageObject(CKVRootObject *obj, bool insert, const QString &kind, int dpi, const QString &filePath,
                        const QString &baseName, const QPoint &offset = QPoint());

    // ---- the insert commands ----
    // What the insert commands do with the chosen file (kind "image", "sticker", …).
    void insertPictureFile(const QString &path, const QString &kind);
    // The picture dialog, then insertPictureFile with the kind.
    void chooseAndInsert(const QString &kind);
    // A blank layer of the page's size; the name and size QML passes are not used.
    void createBlankImage(const QColor &color, bool addToUndo, bool selectObject);
    // The SVG object the image loader made last (null forgets it).
    void setLastSvgObject(CKVRootObject *obj);
    void setObjFromType(const QString &path, const QString &type);
    void updateDefaultLayerName(unsigned int number);
    bool getAddFileFlag() const;
    void setAddFileFlag(bool addFile);
    // The online image process's record ("bAddFile", "Counts", "times",
    // "bMask", "MaskFile", "Angle", ...); a missing key reads as null and is added.
    QVariant onlineProcessValue(const QString &key);
    void setOnlineProcessValue(const QString &key, const QVariant &value);
    // After a loaded picture became an object: an added online result
    // ("bAddFile") crops the canvas to it for a single first result, gets the
    // mask "MaskFile" when "bMask" and turns the selected object by "Angle";
    // the keys it used are reset.
    void finishAddedOnlineResult(IOnlineResultHost &host);
    // Visible objects, each group's visible members before the group.
    static void collectVisibleObjects(QList<CKVRootObject *> &out, const QList<CKVRootObject *> &objects);

    // ---- text ----
    // An empty text object dressed with the remembered text parameters.
    void doInsertText();
    // The next click on the page places a text object.
    void doInsertText2();
    // The text tool's set-up: cursor and textAttribute seed.
    void doInsertTextV2();
    // A text object's attributes join the text record (not while it is edited).
    void updateTextLayerName(CKVRootObject *obj, bool editing);

    // ---- element attributes and other parameters ----
    void setElementAttribute(const QVariantMap &elementParams, int type);
    // "startview" snapshots, other actions preview, "confirm" is one undo step.
    void setOtherParam(const QVariantMap &params);
    static void setObjectOtherParams(CKVRootObject *obj, const QVariantMap &params);

    // ---- thumbnails dragged from the material panels ----
    // The local file of a material: dataFolder (a path or "file:" URL) + type +
    // "/" + ofile, empty unless type is a material kind and ofile a bare name.
    static QString thumbnailLocalPath(const QString &dataFolder, const QString &type, const QString &ofile);
    void setDragThumbPara(const QVariantMap &para) { m_dragThumbParams = para; }
    void doDragthumb(const QString &source);
    void exitDragthumb();
    // A click, a drop back onto the list, onto the canvas or elsewhere.
    void handleDragthumb(const QPoint &pos);
    void setDragOpen(bool open) { m_dragOpen = open; }
    bool isDragOpen() const { return m_dragOpen; }

    // ---- state other window concerns keep here ----
    bool aiTextFlag() const { return m_aiTextFlag; }
    void setAiTextFlag(bool on) { m_aiTextFlag = on; }
    QString browserDefaultFolder() const { return m_browserDefaultFolder; }
    QString dropImageName() const { return m_dropImageName; }
    void setDropImageName(const QString &name) { m_dropImageName = name; }

signals:
    // A teaching-catalogue tile was clicked or dropped (the teaching controller inserts it).
    void eduObjectRequested(const QString &type, int index, const QString &label);

private:
    // addImageObject inside the layer list's command bracket.
    bool placeImageObject(CKVRootObject *obj, bool insert, const QString &kind, int dpi, const QString &filePath,
                          const QString &baseName, const QPoint &offset);
    IInsertHost &m_host;
    // Where the next inserted object goes (scene point); null = none.
    QPointF m_insertPos;
    // Grows by one with every cascading placement while the controller lives.
    int m_placementCounter = 0;
    bool m_targetedInsert = false;
    // The online image process's record.
    QVariantMap m_onlineProcess;
    // The key of the SVG object the image loader made last ("" = none).
    QString m_lastSvgObjectKey;
    EditSnapshots m_snapshots;
    // The next AI reply arriving as a writing material becomes new art text.
    bool m_aiTextFlag = false;
    // The picture browser's folder while its list is empty, and the last dropped picture.
    QString m_browserDefaultFolder;
    QString m_dropImageName;
    // The thumbnail pressed last (cleared when its drag ends) and whether a
    // downloaded material opens as a document instead of being inserted.
    QVariantMap m_dragThumbParams;
    bool m_dragOpen = false;
};
