// Writes the seed corpora of the program-factory harnesses: a document holding
// one new object of every kind of the program's table, saved as a native
// archive, and the same objects as clipboard data and as a bare record
// sequence. Usage: fuzz_objects_seeds <archive folder> <records folder>

#include "ProgramKinds.h"

#include "ObjectClipboard.h"

#include "framework/FramedRecord.h"

#include <QFile>
#include <QMimeData>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    vmcfuzz::start(&vmcfuzz::programKinds);
    const QString archives = QString::fromLocal8Bit(argv[1]);
    const QString records = QString::fromLocal8Bit(argv[2]);
    IFramework *framework = GetFramework();
    IDocument *doc = framework->newDocument(0, QString());
    doc->setSize(QSizeF(96, 64));
    IKvPage *page = doc->getPage(0);
    int made = 0;
    const QVector<int> types = ObjectKinds::types();
    for (int type : types) {
        CKVRootObject *obj = vmcfuzz::programKinds(type, -1, true, page);
        if (!obj) {
            fprintf(stderr, "no object of type %d\n", type);
            continue;
        }
        page->addObject(obj, QPointF(4 + (made % 8) * 10, 4 + (made / 8) * 10), false, false);
        ++made;
    }
    int written = doc->save(archives + QStringLiteral("/every-kind.qwd")) == 1;
    QScopedPointer<QMimeData> mime(CObjectClipboard::mimeData(page->getAllObjects(true)));
    if (mime)
        written += writeFile(records + QStringLiteral("/every-kind.bin"),
                             mime->data(QLatin1String(CObjectClipboard::kMimeType)));
    QByteArray sequence;
    for (CKVRootObject *obj : page->getAllObjects())
        sequence += FramedRecordIO::objectBytes(obj);
    written += writeFile(records + QStringLiteral("/every-kind-sequence.bin"), sequence);
    framework->closeDocument(doc);
    fprintf(stderr, "%d of %d kinds made\n", made, int(types.size()));
    // Kinds whose classes are not built yet answer no object; their records stay placeholders.
    return written == 3 && made > 0 ? 0 : 1;
}
