#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

class CKVRootObject;
class IDocument;

// What the save and export roads ask of the file formats: the classes of
// file names, the type lists of the save dialogs, the PSD writer and the
// EXIF block of a JPEG (the formats live above document/).
class IDocumentFormatHost
{
public:
    // Every test compares the end of the name without regard to case.
    virtual bool isJpegFile(const QString &name) = 0;
    // Types that keep layers.
    virtual bool isNativeOrPsdFile(const QString &name) = 0;
    // Read only, never written in place.
    virtual bool isLegacyNativeFile(const QString &name) = 0;
    // Types the document can be written back to under its own name.
    virtual bool isInPlaceSaveFormat(const QString &name) = 0;
    virtual bool isCmykCapableFormat(const QString &name) = 0;
    // Opened, never written back.
    virtual bool isImportOnlyFile(const QString &name) = 0;

    // The type list of a save dialog (withAllTypes: the template and every
    // picture type; cmyk: only the types that hold CMYK).
    virtual QStringList saveFilters(bool withAllTypes, bool cmyk) = 0;
    // The entry of that list that names suffix, else its first.
    virtual QString saveFilterForSuffix(bool withAllTypes, bool cmyk, const QString &suffix) = 0;
    // The extensions a filter lists, dots kept.
    virtual QStringList filterExtensions(const QString &filter) = 0;
    // fileName with the filter's first extension unless it has one the filter lists.
    virtual QString applyFilterExtension(const QString &fileName, const QString &filter) = 0;

    // The current page as a Photoshop document; on false, why it was not
    // written, in the user's words.
    virtual bool savePsd(const QString &path, QString &failure) = 0;
    // The EXIF block a JPEG of the page carries for source; false: none.
    virtual bool buildSaveExif(QByteArray &exif, CKVRootObject *source) = 0;
    // Before a save: a document whose colour mode was switched since it opened
    // gets the working-space profile of its current mode.
    virtual void updateDocumentProfile(IDocument *document) = 0;
    // A picture file's size (cached by path).
    virtual QSize imageSize(const QString &path) = 0;

protected:
    virtual ~IDocumentFormatHost() = default;
};
