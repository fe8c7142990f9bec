/*
 * Rasterises an EPS file by running Ghostscript as a child process and loading the page it writes.
 * open records the file and the options and must come before the other calls. read then checks the
 * header, the resolution and the bounding box, runs the program in a temporary folder and loads a
 * PNG, or a PSD for CMYK. readImage adds scaling to a wanted size. The program name, the time
 * limit and the factory that create consults are shared by all readers of the process.
 */
#include "formats/EpsReader.h"

#include "util/KVLog.h"

#include <zopsdutil/ZoPsdParser.h>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <cstdio>

namespace {

// Guards the factory and the program name; the time limit is atomic and needs no lock.
QMutex s_epsMutex;
CEpsReader::Factory s_epsFactory;
QString s_epsProgram = QStringLiteral("gs");
std::atomic<int> s_epsTimeLimitMs{120000};

// Used both for the start of Ghostscript and for its end after a kill.
constexpr int kStartWaitMs = 3000;
// A longer line arrives in pieces, so binary data without line ends is not read into memory as one
// line.
constexpr qint64 kMaxLineBytes = 500;
// The raster Ghostscript would make: each side and the whole stay below these.
constexpr double kMaxSide = 32767;
// 2^29, or 536,870,912 pixels, about 23,170 x 23,170. A square of the largest side is therefore
// still refused by this limit.
constexpr double kMaxPixels = double(qint64(1) << 29);

QString epsProgram()
{
    QMutexLocker lock(&s_epsMutex);
    return s_epsProgram;
}

// Four numbers after the keyword of a bounding-box comment; false when the
// line does not scan (e.g. "(atend)") or a number is not finite.
bool scanBox(const QByteArray &line, const char *keyword, float *box)
{
    // Searched anywhere in the line: files that end lines with a bare CR arrive with several of
    // their lines in one piece.
    const int at = line.indexOf(keyword);
    if (at < 0)
        return false;
    QByteArray text = line.mid(at);
    // scanf counts a CR as white space, so without this cut an incomplete box would take its
    // missing numbers from the next line.
    const int cr = text.indexOf('\r');
    if (cr >= 0)
        text.truncate(cr);
    float v[4];
    // The first item skips the keyword up to white space; the four numbers after it must all scan.
    // For "%%BoundingBox: 0 0 612 792" they are 0, 0, 612 and 792.
    if (std::sscanf(text.constData(), "%*s %f %f %f %f", &v[0], &v[1], &v[2], &v[3]) != 4)
        return false;
    // scanf accepts "nan" and "inf" as numbers, and a NaN would pass the size limits in read
    // because every comparison with it is false.
    for (float f : v) {
        if (!std::isfinite(f))
            return false;
    }
    std::copy(v, v + 4, box);
    return true;
}

} // namespace

CEpsReader::CEpsReader() = default;

CEpsReader::~CEpsReader()
{
    if (m_file)
        m_file->close();
}

std::unique_ptr<CEpsReader> CEpsReader::create()
{
    Factory factory;
    {
        // The factory is copied under the lock and called without it, so it may itself use
        // setFactory or setProgram without a deadlock.
        QMutexLocker lock(&s_epsMutex);
        factory = s_epsFactory;
    }
    if (factory) {
        // A factory may decline by returning null; the standard reader is made then.
        if (std::unique_ptr<CEpsReader> reader = factory())
            return reader;
    }
    return std::make_unique<CEpsReader>();
}

void CEpsReader::setFactory(Factory factory)
{
    QMutexLocker lock(&s_epsMutex);
    s_epsFactory = std::move(factory);
}

void CEpsReader::setTimeLimit(int milliseconds)
{
    // Zero or a negative value restores the default of two minutes.
    s_epsTimeLimitMs.store(milliseconds > 0 ? milliseconds : 120000);
}

int CEpsReader::timeLimit()
{
    return s_epsTimeLimitMs.load();
}

void CEpsReader::setProgram(const QString &program)
{
    QMutexLocker lock(&s_epsMutex);
    s_epsProgram = program.isEmpty() ? QStringLiteral("gs") : program;
}

bool CEpsReader::isAvailable() const
{
    const QString program = epsProgram();
    // An absolute path is tested directly; a bare name such as "gs" is looked up in the PATH.
    return QFileInfo(program).isAbsolute() ? QFileInfo(program).isExecutable()
                                           : !QStandardPaths::findExecutable(program).isEmpty();
}

// Stores the options without checking them; read refuses unusable ones. Colour model 2 selects
// CMYK output, and an anti-aliasing of -1 makes read fail at once. After a failed open the file
// object exists but is closed, which the header and box functions report as failure.
bool CEpsReader::open(const QString &path, int resolution, int colourModel, int antiAliasing)
{
    m_path = path;
    m_resolution = resolution;
    m_colourModel = colourModel;
    m_antiAliasing = antiAliasing;
    if (m_file)
        m_file->close();
    m_file = std::make_unique<QFile>(path);
    return m_file->open(QIODevice::ReadOnly);
}

bool CEpsReader::isEpsSuffix() const
{
    const QString suffix = QFileInfo(m_path).suffix().toLower();
    return suffix == QLatin1String("epsf") || suffix == QLatin1String("epsi") || suffix == QLatin1String("eps");
}

// Reads on from the device's current position and stops behind the line it found, so a caller
// wanting the whole file searched must rewind first. The output values are untouched when it
// returns false.
bool CEpsReader::readBoundingBox(QIODevice *device, float *llx, float *lly, float *urx, float *ury)
{
    if (!device || !device->isReadable())
        return false;
    while (!device->atEnd()) {
        // The first box that scans wins. A line saying "(atend)" does not scan, so the search goes
        // on to the numbers at the end of the file.
        const QByteArray line = device->readLine(kMaxLineBytes);
        if (line.isEmpty())
            break;
        float box[4];
        const bool hiRes = scanBox(line, "%%HiResBoundingBox:", box);
        if (hiRes || scanBox(line, "%%BoundingBox:", box)) {
            *llx = box[0];
            *lly = box[1];
            *urx = box[2];
            *ury = box[3];
            qDebug() << (hiRes ? "HIBBOX: " : "BBOX: ") << box[0] << box[1] << box[2] << box[3];
            qDebug() << "origin point: " << box[0] << "," << box[1] << "  size:" << box[2] - box[0] << ","
                     << box[3] - box[1];
            return true;
        }
    }
    return false;
}

QSizeF CEpsReader::boundingBoxSize() const
{
    float llx = 0, lly = 0, urx = 0, ury = 0;
    if (!m_file || !readBoundingBox(m_file.get(), &llx, &lly, &urx, &ury)) {
        qWarning() << "no bounding box found!";
        return QSizeF(-1, -1);
    }
    // In points, as the box is written: "0 0 612 792" gives 612 x 792.
    return QSizeF(urx - llx, ury - lly);
}

// Accepts plain PostScript starting with "%!", where offset and size stay 0, and the MS-DOS form,
// whose binary header gives the place and length of the PostScript part. The two values mean
// something only when the result is true, as a later check can fail after they were read.
bool CEpsReader::checkEpsHeader(QIODevice *device, quint32 *offset, quint32 *size)
{
    *offset = 0;
    *size = 0;
    if (!device || !device->seek(0))
        return false;
    QByteArray magic = device->read(2);
    if (magic.size() < 2) {
        qDebug() << "EPS file has less than 2 bytes.";
        return false;
    }
    if (magic.at(0) == '%') {
        if (magic.at(1) == '!') {
            qDebug() << "normal EPS file";
            return true;
        }
        qDebug() << "not an EPS file!";
        return false;
    }
    // The casts matter: where char is signed, 0xC5 would be read as a negative number and never
    // match.
    if (uchar(magic.at(0)) != 0xC5 || uchar(magic.at(1)) != 0xD0) {
        qDebug() << "not an EPS file!";
        return false;
    }
    magic = device->read(2);
    if (magic.size() < 2) {
        qDebug() << "potential MS-DOS EPS file has less than 4 bytes.";
        return false;
    }
    if (uchar(magic.at(0)) != 0xD3 || uchar(magic.at(1)) != 0xC6) {
        qDebug() << "wrong magic for potential MS-DOS EPS file!";
        return false;
    }
    // Least significant byte first, whatever the machine's own order: 1E 00 00 00 gives 30.
    // Unsigned bytes keep values from 0x80 up from spreading their sign over the higher bits.
    auto readUInt32 = [device](quint32 *value) {
        const QByteArray bytes = device->read(4);
        if (bytes.size() < 4)
            return false;
        *value = quint32(uchar(bytes.at(0))) | quint32(uchar(bytes.at(1))) << 8 | quint32(uchar(bytes.at(2))) << 16
                 | quint32(uchar(bytes.at(3))) << 24;
        return true;
    };
    if (!readUInt32(offset)) {
        qDebug() << "cannot read offset of MS-DOS EPS file";
        return false;
    }
    if (!readUInt32(size)) {
        qDebug() << "cannot read size of MS-DOS EPS file";
        return false;
    }
    qDebug() << "Offset: " << *offset << " Size: " << *size;
    // The offset comes from the file itself, so it is confirmed by finding "%!" at that place. The
    // size is passed on without a check against the file's length.
    if (!device->seek(*offset)) {
        qDebug() << "cannot seek in MS-DOS EPS file";
        return false;
    }
    magic = device->read(2);
    if (magic.size() < 2) {
        qDebug() << "PostScript code has less than 2 bytes.";
        return false;
    }
    if (magic != "%!") {
        qDebug() << "supposed Postscript code of a MS-DOS EPS file doe not start with %!.";
        return false;
    }
    qDebug() << "MS-DOS EPS file";
    return true;
}

QStringList CEpsReader::ghostscriptArguments(const QString &outputPath) const
{
    const QString device = m_colourModel == 2 ? QStringLiteral("psdcmyk") : QStringLiteral("pngalpha");
    // Ghostscript works through its arguments in order: options stand before the input file, and
    // the snippet after "-c" runs once that file is done. NOPAUSE and BATCH keep it from waiting
    // for a user between pages and at the end. A resolution of 300 becomes "-r300x300".
    return {QStringLiteral("-sOutputFile=") + outputPath,
            QStringLiteral("-q"),
            QStringLiteral("-dSAFER"),
            QStringLiteral("-dQUIET"),
            QStringLiteral("-dNOPAUSE"),
            QStringLiteral("-sDEVICE=") + device,
            QStringLiteral("-dBATCH"),
            QStringLiteral("-dNOPROMPT"),
            QStringLiteral("-dMaxbitmap=50000000"),
            QStringLiteral("-dAlignToPixels=0"),
            QStringLiteral("-dGridFitTT=2"),
            QStringLiteral("-dTextAlphaBits=4"),
            QStringLiteral("-dGraphicsAlphaBits=") + (m_antiAliasing != 0 ? QLatin1Char('4') : QLatin1Char('1')),
            QStringLiteral("-r%1x%1").arg(m_resolution),
            QStringLiteral("-dEPSCrop"),
            m_path,
            // An EPS that leaves its page unshown (as ps2eps writes them) is shown once.
            QStringLiteral("-c"),
            QStringLiteral("currentpagedevice /PageCount get 0 eq {showpage} if")};
}

bool CEpsReader::read(QImageEx *image)
{
    if (!image || !m_file || !isEpsSuffix() || m_antiAliasing == -1)
        return false;
    qDebug() << "starting...";
    if (QFileInfo(m_path).suffix().toLower() != QLatin1String("eps"))
        return false;
    quint32 offset = 0;
    quint32 size = 0;
    if (!checkEpsHeader(m_file.get(), &offset, &size))
        return false;
    // The values are just logged: Ghostscript gets the path of the whole file, MS-DOS header
    // included.
    qDebug() << "Offset:" << offset << "; size:" << size;
    if (m_resolution <= 0 || m_resolution > 10000)
        return false;
    // A box claiming more pixels than a picture can hold is refused before
    // Ghostscript is asked to allocate them.
    float llx = 0, lly = 0, urx = 0, ury = 0;
    // The header check has moved the read position, and the box comment usually stands near the
    // start. A file without a box skips the size limits and still goes to Ghostscript.
    m_file->seek(0);
    if (readBoundingBox(m_file.get(), &llx, &lly, &urx, &ury)) {
        // A point is 1/72 inch: 612 x 792 points at 300 dpi make 2550 x 3300 pixels. At 3000 dpi
        // the height would be 33000, above the side limit, and the file is refused.
        const double w = double(urx - llx) * m_resolution / 72.0;
        const double h = double(ury - lly) * m_resolution / 72.0;
        if (w > kMaxSide || h > kMaxSide || w * h > kMaxPixels) {
            writeLog(QStringLiteral("EPS file ") + m_path + QStringLiteral(": its box is too large to rasterise"));
            return false;
        }
    }

    // A folder of our own (mode 0700): nobody else can guess or plant the output.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        qDebug() << "Could not create the temporary file" << folder.path();
        return false;
    }
    const bool cmyk = m_colourModel == 2;
    const QString output = folder.filePath(cmyk ? QStringLiteral("page.psd") : QStringLiteral("page.png"));
    qDebug() << "temporary file:" << output;
    const QStringList args = ghostscriptArguments(output);
    qDebug() << "Running gs with args" << args;

    // Declared after the folder and so destroyed before it: the process is gone when the folder
    // and its contents are removed.
    QProcess gs;
    gs.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -dSAFER lets PostScript reach the temporary folder: that is ours alone.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"TMPDIR", "TEMP", "TMP"})
        environment.insert(QLatin1String(name), folder.path());
    gs.setProcessEnvironment(environment);
    // The arguments go over as a list without a shell, so spaces or quotes in the path need no
    // escaping.
    gs.start(epsProgram(), args, QIODevice::ReadWrite);
    if (!gs.waitForStarted(kStartWaitMs))
        return false;
    // Ghostscript then meets the end of its input instead of waiting for more.
    gs.closeWriteChannel();
    // Blocks the calling thread, and the limit counts from here, after the start.
    if (!gs.waitForFinished(timeLimit())) {
        writeLog(QStringLiteral("EPS file ") + m_path + QStringLiteral(": Ghostscript ran out of time and was stopped"));
        gs.kill();
        // Gives the killed process time to end before its folder is removed.
        gs.waitForFinished(kStartWaitMs);
        return false;
    }
    // Both are checked because the exit code has no meaning after a crash.
    if (gs.exitStatus() != QProcess::NormalExit || gs.exitCode() != 0) {
        writeLog(QStringLiteral("EPS file %1: Ghostscript failed with exit code %2").arg(m_path).arg(gs.exitCode()));
        return false;
    }
    qDebug() << "tmpFileName: " << output;

    QImageEx result;
    bool ok = false;
    if (cmyk) {
        CZoPsdParser parser;
        if (parser.openPsd(output) && parser.readCompositImage(result) && !result.isNull()) {
            // The profile and the CMYK mark are set by hand; readImage relies on the mark to leave
            // such pictures unscaled.
            result.setIccProfile(parser.getIccProfile());
            result.setCmyk(true);
            ok = true;
        }
    } else {
        QImageReader reader(output, "png");
        QImage picture;
        ok = reader.read(&picture);
        result = QImageEx(picture);
    }
    // The caller's image is assigned further down, so every failure leaves it as it was.
    if (!ok)
        return false;
    result.setText(QStringLiteral("forced"), QStringLiteral("no"));
    *image = result;
    return true;
}

QImageEx CEpsReader::readImage(int width, int height)
{
    QImageEx image;
    if (!read(&image))
        return QImageEx();
    // Scaling needs both sides positive and ignores the aspect ratio. A CMYK picture comes back at
    // its rasterised size, so callers cannot count on the size they asked for.
    if (width > 0 && height > 0 && image.size() != QSize(width, height) && !image.isCmyk()) {
        QImageEx scaled(image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // scaled() yields a plain picture, so the profile has to be carried over.
        scaled.setIccProfile(image.getIccProfile());
        return scaled;
    }
    return image;
}
