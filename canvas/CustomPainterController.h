#pragma once

#include "util/KVPainterCatalog.h"

#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

class IBrushPreviewCallback;
class IKvControllerApi;
class IKvPage;

// What the custom brush commands need from the window that hosts them. The
// window registers itself (CCustomPainterController::setHost); without a host
// the commands show nothing and select nothing.
class ICustomPainterHost
{
public:
    virtual IBrushPreviewCallback *customPainterPreviewCallback() = 0;
    // The notice shown when a brush is asked for before the engine is there.
    virtual void showPainterLoadingPrompt() = 0;
    virtual void switchPainterItem(int catalogue, int index) = 0;
    virtual void notifyCustomPainterChanged() = 0;
    // The painter back to plain painting (no eraser, normal blend, alpha free).
    virtual void resetCustomPainterParams() = 0;
    // A message box with an "OK" button and the information icon.
    virtual void showCustomPainterMessage(const QString &title, const QString &text) = 0;
    // Puts a dropped picture on the current page at the view point.
    virtual void insertDroppedImage(const QString &path, const QPoint &viewPos) = 0;

protected:
    virtual ~ICustomPainterHost() = default;
};

// The catalogue of the user's own brushes ("custom_painter_brush.json" in the
// painter folder), which the brush panel lists as the catalogue "custom". One
// controller lives for one operation: the constructor reads the file, each
// change writes it back whole before it returns. GUI thread only.
class CCustomPainterController : public QObject, public IKVCustomPainterCatalog
{
    Q_OBJECT

public:
    static const int kMaxSide = 4000;

    CCustomPainterController();
    ~CCustomPainterController() override;

    static void setHost(ICustomPainterHost *host);
    static ICustomPainterHost *host();

    // The painter folder ("painter/" in the application data folder, made when
    // missing) and the catalogue file's full path.
    static QString painterFolder();
    QString cataloguePath() const { return m_path; }

    bool isEmpty() const override;
    bool isCustomCatalog() const override;
    // {"custom": {"icon", "name", "kpp"}} for a catalogue of user brushes; an
    // empty map otherwise.
    QVariant getCustomPainterItems() const override;
    // The highest number among the brushes' default names, 0 when none.
    int getMaxCustomPainterNumber() const;
    // Creates a brush from a picture file (the page's selection when the path
    // is empty) and lists it; false when no brush was made (no engine, no
    // picture, a file that did not write) and then nothing is listed.
    bool addCustomPainter(const QString &name, int keepColor, const QString &sourcePath) override;
    void deleteCustomPainter(int index) override;
    void renameCustomPainter(int index, const QString &name) override;

    int getCustomPainterCount() const override { return getMaxCustomPainterNumber(); }
    // The next default brush name uses the number after `highest`.
    void setCustomPainterSeq(int highest) override;
    static int customPainterSeq();

    // The current page's selection rendered over white and cropped to its
    // visible pixels; null without a page or selection.
    static QImage selectionImage();
    // A picture file as a brush is made of it: cropped to its visible pixels.
    // Null when it cannot be read or is far too large to decode.
    static QImage loadBrushPicture(const QString &path);
    // The rectangle of pixels with non-zero alpha; empty for a fully
    // transparent picture.
    static QRect opaqueBounds(const QImage &image);
    static QImage cropToOpaque(const QImage &image);
    // The highest default-name number among names ("custom painter3" is 3).
    static int maxDefaultNameNumber(const QStringList &names);
    static QString defaultNamePrefix();

private:
    void loadCatalogue();
    bool saveCatalogue();
    bool buildCustomBrush(int keepColor, QString &previewPath, QString &presetName, const QString &sourcePath);
    QJsonObject appendCatalogEntry(const QString &name, const QString &previewPath, const QString &presetName) const;
    // The three arrays, each cut to the shortest one's length.
    void readEntries(QStringList &icons, QStringList &names, QStringList &kpps) const;
    static void writeEntries(QJsonObject &catalogue, const QStringList &icons, const QStringList &names,
                             const QStringList &kpps);
    // Deletes path only when it lies in one of the brush folders.
    static void removeBrushFile(const QString &path);

    QString m_path;
    QJsonObject m_catalogue;
};
