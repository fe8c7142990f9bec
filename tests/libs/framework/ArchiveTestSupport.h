#pragma once

// Shared pieces of the native archive tests: a recorder of the archive log,
// a python3 runner for independent checks and hostile fixtures, and a sample
// document content.

#include "archive/ArchiveError.h"
#include "archive/NativeArchiveContent.h"

#include "framework/FramedRecord.h"
#include "framework/framework.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QProcess>
#include <QSizeF>
#include <QTemporaryFile>
#include <QStringList>
#include <QUuid>

Q_DECLARE_METATYPE(ArchiveError)

namespace archivetest {

using Entries = QList<QPair<QString, QByteArray>>;

// Records the messages of the "framework.archive" category while it lives.
class LogRecorder
{
public:
    LogRecorder()
    {
        QMutexLocker lock(&mutex());
        current() = this;
        m_previous = qInstallMessageHandler(&LogRecorder::handle);
    }
    ~LogRecorder()
    {
        QMutexLocker lock(&mutex());
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    QStringList lines() const
    {
        QMutexLocker lock(&mutex());
        return m_lines;
    }
    bool isEmpty() const { return lines().isEmpty(); }

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static LogRecorder *&current()
    {
        static LogRecorder *recorder = nullptr;
        return recorder;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        QMutexLocker lock(&mutex());
        if (current() && context.category && QByteArray(context.category) == "framework.archive")
            current()->m_lines.append(message);
        if (type >= QtCriticalMsg)
            fprintf(stderr, "%s\n", qPrintable(message));
    }

    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

// Runs a python3 script with arguments; answers its standard output.
inline bool runPython(const QString &script, const QStringList &arguments, QByteArray *output = nullptr)
{
    // The system's python first: a version manager's wrapper costs seconds per start.
    static const QString system = QStringLiteral("/usr/bin/python3");
    static const QString program = QFile::exists(system) ? system : QStringLiteral("python3");
    QProcess python;
    python.start(program, QStringList{QStringLiteral("-c"), script} + arguments);
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return false;
    }
    if (output)
        *output = python.readAllStandardOutput();
    return true;
}

// The framed record bytes of every object of every page, in page order.
inline QList<QList<QByteArray>> objectRecords(IDocument *doc)
{
    QList<QList<QByteArray>> pages;
    for (IKvPage *page : doc->pages()) {
        QList<QByteArray> records;
        for (CKVRootObject *obj : page->getAllObjects())
            records.append(FramedRecordIO::objectBytes(obj));
        pages.append(records);
    }
    return pages;
}

inline QImage gradientImage(int w, int h, QColor from, QColor to)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(QRect(0, 0, w, h), gradient);
    return image;
}

inline QString someKey(char digit) { return QString(40, QLatin1Char(digit)); }

// A two-page document with every kind of chunk, unknown ones at both levels,
// resources, a profile and pictures.
inline CNativeArchiveContent sampleContent()
{
    CNativeArchiveContent content;
    const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    content.info.guid = guid;
    content.info.writer = QStringLiteral("1.0.0");
    content.info.pages = 2;
    content.info.width = 800;
    content.info.height = 600;
    content.info.dpi = 96;
    content.info.guides = {QVariantMap{{QStringLiteral("direction"), 0}, {QStringLiteral("position"), 120.5},
                                       {QStringLiteral("unit"), 0}, {QStringLiteral("locked"), true},
                                       {QStringLiteral("hidden"), false}},
                           QVariantMap{{QStringLiteral("direction"), 1}, {QStringLiteral("position"), 300.0},
                                       {QStringLiteral("unit"), 2}, {QStringLiteral("locked"), false},
                                       {QStringLiteral("hidden"), true}}};

    CArchiveDocumentData &data = content.data;
    data.header = {{QStringLiteral("guid"), guid},
                   {QStringLiteral("size"), QSizeF(800, 600)},
                   {QStringLiteral("dpi"), 96},
                   {QStringLiteral("colorMode"), 0},
                   {QStringLiteral("properties"), QVariantMap{{QStringLiteral("docName"), QStringLiteral("Sample")},
                                                             {QStringLiteral("layer_name_maxno"), 4}}},
                   {QStringLiteral("currentPage"), 1}};
    for (int i = 0; i < 2; ++i) {
        CArchivePageData page;
        page.header = {{QStringLiteral("guid"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                       {QStringLiteral("rect"), QRectF(0, 0, 800, 600)},
                       {QStringLiteral("properties"), QVariantMap{{QStringLiteral("pageDpi"), 96}}}};
        page.objectRecords = {QByteArray("record-a-") + QByteArray::number(i), QByteArray(300, char('b' + i))};
        data.pages.append(page);
    }
    data.pages[0].sliceRecord = QByteArray("slice record");
    data.pages[0].penKey = someKey('a');
    data.pages[0].channelRows = {QVariantMap{{QStringLiteral("name"), QStringLiteral("Alpha 1")},
                                             {QStringLiteral("color"), QColor(255, 0, 0)}}};
    data.pages[0].channelRecords = {QByteArray("channel record")};
    data.pages[1].unknownChunks = {CArchiveChunk{0x5A5A5A5A, QByteArray("page-level future data")}};
    data.unknownChunks = {CArchiveChunk{0x58545241, QByteArray("document-level future data")},
                          CArchiveChunk{0x454D5054, QByteArray()}};

    content.preview = gradientImage(1600, 1200, Qt::red, Qt::blue);
    content.thumbnails = {gradientImage(800, 600, Qt::green, Qt::black), gradientImage(800, 600, Qt::yellow, Qt::cyan)};
    content.originalThumbnail = gradientImage(64, 48, Qt::white, Qt::magenta);
    content.iccProfile = QByteArray("not a real profile, kept as bytes");
    content.resources = QSharedPointer<CArchiveResourceStore>::create();
    const QStringList keys{content.resources->addImage(gradientImage(40, 30, Qt::darkGreen, Qt::white)),
                           content.resources->addImage(gradientImage(20, 20, Qt::darkBlue, Qt::gray))};
    // The document names its pictures, as its objects' records do; a loader keeps only those.
    QVariantMap properties = data.header.value(QStringLiteral("properties")).toMap();
    properties.insert(QStringLiteral("stamps"), keys);
    data.header.insert(QStringLiteral("properties"), properties);
    return content;
}


inline quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A well-formed PNG file whose header claims w × h pixels but which holds
// almost no pixel data: a reader that trusts the header allocates w × h × 4 bytes.
inline QByteArray hugePng(quint32 w, quint32 h)
{
    auto be32 = [](quint32 v) -> QByteArray {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(b, 4);
    };
    auto chunk = [&](const QByteArray &type, const QByteArray &data) -> QByteArray {
        return be32(quint32(data.size())) + type + data + be32(crc32Of(type + data));
    };
    const QByteArray header = be32(w) + be32(h) + QByteArray("\x08\x06\x00\x00\x00", 5);
    // Readers want one data chunk before the end; a few compressed zero bytes do.
    const QByteArray data = qCompress(QByteArray(16, '\0')).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", data)
        + chunk("IEND", QByteArray());
}


// Writes zips with python3's zipfile from name → bytes pairs (in order), so
// tests can build archives our writer never would. One python run for all.
// Entries are deflated, or stored as our writer stores pictures.
inline bool makeZips(const QList<QPair<QString, Entries>> &archives, bool stored = false)
{
    QJsonArray list;
    for (const auto &archive : archives) {
        QJsonArray entries;
        for (const auto &entry : archive.second)
            entries.append(QJsonArray{entry.first, QString::fromLatin1(entry.second.toBase64())});
        list.append(QJsonArray{archive.first, entries});
    }
    QTemporaryFile manifest;
    if (!manifest.open() || manifest.write(QJsonDocument(list).toJson()) < 0 || !manifest.flush())
        return false;
    const QString script = QStringLiteral(
        "import base64, json, sys, zipfile\n"
        "method = zipfile.ZIP_STORED if sys.argv[2] == 'stored' else zipfile.ZIP_DEFLATED\n"
        "for path, entries in json.load(open(sys.argv[1])):\n"
        "    with zipfile.ZipFile(path, 'w', method) as z:\n"
        "        for name, data in entries:\n"
        "            z.writestr(name, base64.b64decode(data))\n");
    return runPython(script, {manifest.fileName(), stored ? QStringLiteral("stored") : QStringLiteral("deflated")});
}

inline bool makeZip(const QString &path, const Entries &entries, bool stored = false)
{
    return makeZips({{path, entries}}, stored);
}

inline QByteArray formatJson(const QString &format = QStringLiteral("kestrova-native"), int version = 1)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("format"), format},
                                     {QStringLiteral("version"), version},
                                     {QStringLiteral("kind"), QStringLiteral("document")},
                                     {QStringLiteral("guid"), QUuid::createUuid().toString()}})
        .toJson();
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below `folder`, as paths relative to it.
inline QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// python3 zipfile's view of an archive: testzip()'s answer ("None" when every
// entry reads back), then the entry names in order. Empty when python failed.
inline QStringList zipNames(const QString &path)
{
    QByteArray listing;
    if (!runPython(QStringLiteral("import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); print(z.testzip()); "
                                  "print('\\n'.join(z.namelist()))"),
                   {path}, &listing))
        return {};
    return QString::fromUtf8(listing).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// ImageMagick identify's answer for `format` ("%m %w %h"…) on a file.
inline QString identify(const QString &path, const QString &format)
{
    QProcess process;
    process.start(QStringLiteral("identify"),
                  {QStringLiteral("-units"), QStringLiteral("PixelsPerInch"), QStringLiteral("-format"), format, path});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("identify failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// identify's answer for one entry of an archive, copied out by python3 zipfile
// into `folder` first.
inline QString identifyEntry(const QString &archive, const QString &entry, const QString &folder,
                             const QString &format = QStringLiteral("%m %w %h"))
{
    const QString out = folder + QLatin1Char('/') + QString(entry).replace(QLatin1Char('/'), QLatin1Char('_'));
    if (!runPython(QStringLiteral("import zipfile,sys; "
                                  "open(sys.argv[3],'wb').write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
                   {archive, entry, out}))
        return QStringLiteral("entry not read");
    return identify(out, format);
}

} // namespace archivetest
