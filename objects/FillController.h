#pragma once

#include <QObject>
#include <QVariantMap>

class CKVRootObject;
class CPlatformAPI;
class IFillHost;
class QImage;

// Fills of the page background and of objects (the last fill is remembered
// for the next document's background), the paint bucket's single alpha,
// object opacity, and the soft silhouette of collage shadows. The window
// comes through IFillHost.
class CFillController : public QObject
{
    Q_OBJECT

public:
    explicit CFillController(IFillHost *host, QObject *parent = nullptr);
    ~CFillController() override;

    // Fills the page (isPage) or the selection with fill type fillType and the
    // panel's params; a local picture over maxFillPicturePixels is refused
    // with a warning.
    void setFillProperty(bool isPage, int fillType, const QVariantMap &params);
    // Fills obj itself.
    void setFillPropertyImpl(CKVRootObject *obj, int fillType, const QVariantMap &params);
    // The paint bucket's fill again with alpha (transparent or the foreground colour).
    void doUpdateSingleAlpha(int alpha);
    // The selected object's opacity; action "confirm" makes it an undo step.
    void setOpacity(int value, const QString &action);
    // Asks platform for a picture file; the page current when one was chosen
    // takes it as its background picture. No platform, nothing happens.
    void chooseBackgroundPicture(CPlatformAPI *platform);
    // image becomes a soft dark silhouette of its alpha (collage shadows).
    static void blurImage(QImage &image);

    static constexpr qint64 maxFillPicturePixels = 1024 * 1024;

private:
    IFillHost *m_host;
};
