#pragma once

#include <QString>
#include <QVariantMap>

// What opening a downloaded partner resource needs of the main window.
class IResourceTarget
{
public:
    virtual ~IResourceTarget() = default;

    // The partner entry mode ("home", "resources") and the class last asked for.
    virtual QString entryMode() = 0;
    virtual QString partnerClassId() = 0;
    virtual bool isWarpMode() = 0;
    virtual bool isSpaceMoving() = 0;
    virtual void closeWarp() = 0;
    virtual void openDocumentFromWeb(const QString &path, const QString &baseName) = 0;
    // Opens path as a document (cleared, no message, from the web) under baseName.
    virtual void openDocument(const QString &path, const QString &baseName) = 0;
    virtual void createArtPenImages(const QString &path, const QString &baseName) = 0;
    virtual bool loadImage(const QString &path, const QString &objectType, const QString &baseName) = 0;
    virtual void hidePartnerSearchDialog() = 0;
    // Sets the document description, announces it and starts a new document from it.
    virtual void newDocument(const QVariantMap &docInfo) = 0;
    virtual void changeViewZoom(int step) = 0;
    virtual void closeNewImage() = 0;
};

namespace bridgeresource {

// Opens a downloaded partner resource by the partner entry mode: documents
// open as documents, art-pen sets become art-pen pictures, sprites start a
// portrait document of their own, anything else is inserted as an object of
// its class. The window's IBridgeHost::openDownloadedResource calls this.
void open(IResourceTarget &target, const QString &path, const QString &classType, const QString &baseName);
// The home page's rules, also used for the search page's "Recommend" class.
void openHome(IResourceTarget &target, const QString &path, const QString &classType, const QString &baseName);

} // namespace bridgeresource
