// libFuzzer harness: IDocument::load on the bytes of a native archive
// (".qwd"): the zip listing, format.json, the document stream, resources
// (decoded after the load), object records, backgrounds and the picture budget.

#include "FuzzSupport.h"

#include "framework/DocumentPictures.h"

#include <QFile>
#include <QTemporaryDir>

#include <qimageex/QImageEx.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vmcfuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("input.qwd"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    IFramework *framework = GetFramework();
    IDocument *doc = framework->newDocument(0, QString());
    int detail = 0;
    QImageEx picture;
    // Pictures are decoded on demand: every one is asked for, so their pixel data is read too.
    if (doc->load(path, true, false, detail, false, picture)) {
        if (CDocumentPictures *pictures = CDocumentPictures::of(doc)) {
            for (IKvPage *page : doc->pages())
                pictures->awaitPage(page->getGuid());
        }
    }
    framework->closeDocument(doc);
    vmcfuzz::endInput();
    return 0;
}
