#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class CKVRootObject;
class IAnimatedEditorHost;
class IFramework;
class IKvPage;

// The costume editor ("animatedController" in QML): the costumes of the
// selected animated image as a list for the panels, the panel's commands
// turned into the object's costume requests, a costume's picture edited as a
// document of its own and written back, the play settings, the preview and
// the GIF export.
//
// The selected and the edited object are kept by key and looked up in the
// open documents whenever they are used: an object deleted or taken away by
// an undo is simply not found.
class CKVAnimatedController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isVPEditing READ isVPEditing WRITE setIsVPEditing NOTIFY isVPEditingChanged)
    Q_PROPERTY(QVariantList animatedPortraitList READ animatedPortraitList NOTIFY animatedPortraitListChanged)
    Q_PROPERTY(int animatedPortraitIndex READ animatedPortraitIndex WRITE setAnimatedPortraitIndex NOTIFY
                   animatedPortraitIndexChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setIsPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool isLoop READ isLoop WRITE setIsLoop NOTIFY isLoopChanged)
    Q_PROPERTY(int shiftInterval READ shiftInterval WRITE setShiftInterval NOTIFY shiftIntervalChanged)

public:
    // A frame interval the object did not answer (or 0 and less) counts as this many ms.
    static constexpr int kDefaultIntervalMs = 100;

    explicit CKVAnimatedController(QObject *parent = nullptr);
    ~CKVAnimatedController() override;

    void setHost(IAnimatedEditorHost *host) { m_host = host; }
    // The editor of the run (the last one made), for the preview items; null when none lives.
    static CKVAnimatedController *current();

    bool isVPEditing() const { return m_editing; }
    void setIsVPEditing(bool editing);
    QVariantList animatedPortraitList() const { return m_list; }
    int animatedPortraitIndex() const { return m_index; }
    void setAnimatedPortraitIndex(int index);
    bool isPlaying() const { return m_playing; }
    bool isLoop() const { return m_loop; }
    int shiftInterval() const { return m_interval; }
    void setIsPlaying(bool playing);
    void setIsLoop(bool loop);
    void setShiftInterval(int ms);

    // --- the costume panel ---
    Q_INVOKABLE void newAnimatedPortrait();
    Q_INVOKABLE void newAnimatedPortraitFromFile();
    Q_INVOKABLE void copyAnimatedPortrait(int nIndex);
    Q_INVOKABLE void delAnimatedPortrait(int nIndex);
    Q_INVOKABLE void moveAnimatedPortrait(int nFromIndex, int nToIndex);
    Q_INVOKABLE void editNameAnimatedPortrait(int nIndex, const QString &strText);
    Q_INVOKABLE void gotoAnimatedPortrait(int nIndex);
    Q_INVOKABLE void editAnimatedPortrait(int nIndex);
    Q_INVOKABLE void savePortraitAndExit(int nDocIndex);
    Q_INVOKABLE void resetEdit() { m_editIndex = -1; }
    Q_INVOKABLE void replaceAnimatedPortraitFromFile(CKVRootObject *pObj, const QString &strFilePath);

    // --- preview, play and export ---
    Q_INVOKABLE void portraitPlay();
    Q_INVOKABLE int previewNext(int nIndex) const;
    Q_INVOKABLE int previewPrev(int nIndex) const;
    Q_INVOKABLE QVariantMap getExportPortraitInfo() const { return m_exportInfo; }
    Q_INVOKABLE void exportAnimatedPortrait();
    Q_INVOKABLE bool portraitExport(const QVariantMap &parameters);
    Q_INVOKABLE void cancelGifExport() { m_exportRunning = false; }
    Q_INVOKABLE void setExportGIFImage(const QImage &picture) { m_eyedropperImage = picture.copy(); }
    Q_INVOKABLE QColor getColorByPosition(int nX, int nY) const;
    // The eyedropper's cursor over the export preview, set once and restored once.
    Q_INVOKABLE void setStrawCursor(bool bSet);

    // --- pictures and animated images turned into each other (the window's
    // convertToAnimatedImage and the write of its vpAnimatedType) ---
    // The current picture, SVG or math object becomes an animated image with
    // its picture as the only costume, once the user agreed.
    void convertToAnimatedImage();
    // A picture-like object becomes an animated image of that kind; an
    // animated image of one costume given -1 becomes a picture; any other
    // animated image gets the kind.
    void setAnimatedType(int type);

    // --- called by the window ---
    // The selected object: kept when it is an animated image, none otherwise.
    void setRootObject(CKVRootObject *obj);
    QString rootObjectKey() const { return m_rootKey; }
    CKVRootObject *rootObject() const;
    CKVRootObject *editedObject() const;
    void loadPortraitList();
    // Names of the object's costumes again (an undone rename), thumbnails as they are.
    void refreshPortraitList(CKVRootObject *obj);
    QImage getPortraitThumbnail(int n) const;
    QImage getPortraitImage(int n);
    // The edited costume's new picture goes back to its object.
    void saveEditingPortrait(const QImage &picture);
    void loadFrameImages();
    QList<QImage> frameImages() const { return m_frames; }
    void objectSettingChanged(const QString &id, const QString &value);
    void loadObjectSettings(const QString &json);
    int editIndex() const { return m_editIndex; }

signals:
    void isVPEditingChanged();
    void animatedPortraitListChanged();
    void animatedPortraitIndexChanged();
    void isPlayingChanged();
    void isLoopChanged();
    void shiftIntervalChanged();
    // The panel scrolls entry nIndex into its middle.
    void locateCertainPortrait(int nIndex);
    // A GIF export's progress (0..100) and its end.
    void exportProgress(int percent);
    void exportFinished(bool written);

private:
    // How an object is put in another's place on its page.
    struct Replacement
    {
        std::function<QImage()> picture;
        const char *undoKey = "";
        std::function<CKVRootObject *(IFramework *, const QImage &)> make;
        QSizeF size; // invalid: the picture's size
        QPointF position;
        // After the new object got the old one's name, and once it is on the page.
        std::function<void(CKVRootObject *)> named;
        std::function<void(CKVRootObject *)> placed;
    };
    // The new object, selected on the page in old's place; null when none was made.
    CKVRootObject *replaceObject(IKvPage *page, CKVRootObject *old, const Replacement &with);
    static Replacement toAnimatedImage(IKvPage *page, CKVRootObject *old, bool drawnPicture);

    void buildList(const QList<QPair<QString, QImage>> &costumes);
    void renumberUrls();
    // An add request (5010, 5011, 5014): the new index, the picture, the list rebuilt.
    int addCostume(int id, const std::function<void(QDataStream &)> &request, QImage *picture);
    void sendSetting(const QString &id, const QString &value);
    int frameInterval() const;

    IAnimatedEditorHost *m_host = nullptr;
    bool m_eyedropper = false;
    bool m_editing = false;
    QVariantList m_list;
    int m_index = -1;
    int m_savedIndex = -1;
    QList<QImage> m_frames;
    QVariantMap m_exportInfo;
    QImage m_eyedropperImage;
    int m_editIndex = -1;
    QString m_editedKey;
    QString m_rootKey;
    bool m_exportRunning = false;
    QVariantList m_settings;
    bool m_playing = false;
    bool m_loop = false;
    int m_interval = 0;
    bool m_newCostume = false;
};
