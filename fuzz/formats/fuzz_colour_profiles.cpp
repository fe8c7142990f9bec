// libFuzzer harness: colour profiles and the colour reading of picture files.
// The first byte picks the reader, the rest is its input:
//   0  ICC bytes: their colour model and description (the profile scan's
//      reading of each file)
//   1  a JPEG file: its embedded profile and CMYK flag, then its colour-aware
//      load (CMYK pixels through the colour factory)
//   2  a PNG file, likewise
//   3  a PSD file: its embedded profile and colour mode
// Truncated, refused and odd profiles must give nothing, never crash.

#include "formats/KvColorspaceManager.h"
#include "formats/KvColorspaceUIControl.h"

#include <kvpainter/kvpainter.h>
#include <qimageex/QImageEx.h>
#include <qimageex/ZqLcmsManager.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

namespace {

QTemporaryDir *scratch()
{
    static QTemporaryDir *dir = new QTemporaryDir;
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(*argc, *argv);
    Q_UNUSED(app)
    CZqLcmsManager::setColorSpaceFactory(create_colorspace_factory());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data + 1), int(size - 1));
    const int reader = data[0] % 4;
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
    QByteArray profile;
    int isCmyk = 0;
    CKvColorspaceUIControl::readEmbeddedProfile(path, profile, isCmyk);
    CKvColorspaceManager::getProfileDescription(profile);
    if (reader != 3) {
        QImageEx image;
        image.setLoadMode(2);
        image.load(path);
    }
    return 0;
}
