// libFuzzer harness: colour profiles and the colour reading of picture files.
// The first byte picks the reader, the rest is its input:
//   0  ICC bytes: their colour model and description (the profile scan's
//      reading of each file)
//   1  a JPEG file: its embedded profile and CMYK flag, then its colour-aware
//      load (CMYK pixels through the colour factory), which must refuse a
//      file that claims more pixels than the load budget
//   2  a PNG file, likewise
//   3  a PSD file: its embedded profile and colour mode
//   4  a profile folder: the input, cut at each "\n--\n" into at most four
//      files spread over a folder and its subfolders, scanned as the program
//      scans its colour folders; the lists must keep their rules (one record
//      of a description per list, every record of its list's type, the
//      decorated sRGB entry right before the plain one and on its file)
// Truncated, refused and odd profiles must give nothing, never crash.

#include "formats/KvColorspaceManager.h"
#include "formats/KvColorspaceUIControl.h"
#include "util/KVAppSetting.h"

#include <kvpainter/kvpainter.h>
#include <qimageex/QImageEx.h>
#include <qimageex/ZqLcmsManager.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr qint64 kAffordablePixels = qint64(64) << 20;

QTemporaryDir *scratch()
{
    static QTemporaryDir *dir = new QTemporaryDir;
    return dir;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void checkList(const QVector<ColorProfileRecord> &list, const QString &type)
{
    QSet<QString> names;
    for (int i = 0; i < list.size(); ++i) {
        const ColorProfileRecord &record = list.at(i);
        if (record.type != type || record.name.isEmpty() || names.contains(record.name))
            abort();
        names.insert(record.name);
        if (record.name == CKvColorspaceManager::defaultSrgbName()
            && (i + 1 >= list.size() || list.at(i + 1).name != CKvColorspaceManager::defaultSrgbDescription()
                || list.at(i + 1).path != record.path))
            abort();
    }
}

void scanFolder(const QByteArray &input)
{
    static const char *const names[] = {"p0.icc", "sub/p1.ICM", "sub/deeper/p2.icc", "P3.icm"};
    QTemporaryDir folder(scratch()->filePath(QStringLiteral("scan-XXXXXX")));
    int from = 0;
    for (const char *name : names) {
        const int cut = input.indexOf("\n--\n", from);
        const QByteArray part = input.mid(from, cut < 0 ? -1 : cut - from);
        if (!writeFile(folder.filePath(QLatin1String(name)), part))
            return;
        if (cut < 0)
            break;
        from = cut + 4;
    }
    const CKvColorspaceManager manager(nullptr, {folder.path()});
    checkList(manager.getProfiles(QStringLiteral("RGB")), QStringLiteral("RGB"));
    checkList(manager.getProfiles(QStringLiteral("CMYK")), QStringLiteral("CMYK"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(*argc, *argv);
    Q_UNUSED(app)
    CZqLcmsManager::setColorSpaceFactory(create_colorspace_factory());
    // The folder scan asks the settings for the program's own profile folder
    // (which it does not scan here): their data folders are the scratch folder's.
    for (const char *name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        qputenv(name, scratch()->filePath(QString::fromLatin1(name)).toUtf8());
    CKVAppSetting::GetInstance();
    CKvColorspaceManager::defaultSrgbName();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data + 1), int(size - 1));
    const int reader = data[0] % 5;
    if (reader == 4) {
        scanFolder(input);
        return 0;
    }
    if (reader == 0) {
        CKvColorspaceManager::getColorSpaceClass(input);
        CKvColorspaceManager::getProfileDescription(input);
        return 0;
    }
    static const char *const suffixes[] = {"", "jpg", "png", "psd"};
    const QString path = scratch()->filePath(QStringLiteral("input.") + QLatin1String(suffixes[reader]));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
        return 0;
    file.close();
    // The profile reading and the load decode whatever size within the budget
    // a header claims, which at its largest takes gigabytes and seconds of one
    // execution: claims past kAffordablePixels are left out, and past the
    // budget the load must refuse.
    const QSize claimed = reader == 3 ? QSize() : QImageReader(path).size();
    const qint64 pixels = claimed.isValid() ? qint64(claimed.width()) * claimed.height() : 0;
    if (pixels > kAffordablePixels && pixels <= QImageEx::kMaxLoadPixels)
        return 0;
    QByteArray profile;
    int isCmyk = 0;
    CKvColorspaceUIControl::readEmbeddedProfile(path, profile, isCmyk);
    CKvColorspaceManager::getProfileDescription(profile);
    if (reader != 3) {
        QImageEx image;
        image.setLoadMode(2);
        if (image.load(path) && pixels > QImageEx::kMaxLoadPixels)
            abort();
    }
    return 0;
}
