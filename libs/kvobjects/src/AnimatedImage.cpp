// The animated image: its costumes, the requests of the costume panel and the
// blocks, its play settings, its record and its files.

#include "kvobjects/AnimatedImage.h"

#include "kvobjects/KvObjectRegistry.h"

#include <framework/BoundedStream.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IFrameworkNotify.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

// Holds an object that shows one of a list of costumes, each a name with a picture, and can step
// through them by timer. Costumes come from picture files, a single image, panel requests or a
// saved record; m_current marks the one drawn and is -1 once the last is deleted or an empty
// record is loaded. GetSpecialProperty and SetSpecialProperty take numbered requests over a data
// stream, and where a request gets an answer, the answer is written from the place where the
// request began. Changes to the costume list go out through costumesChanged, changes to the play
// settings through reportSettings. The timer depends on both the play flag and the number of
// costumes, so updatePlayTimer is the one place that starts it.
Q_LOGGING_CATEGORY(lcAnimatedImage, "vmc.kvobjects.animated")

namespace {

// Written by save and compared for equality by load, so raising it makes load refuse every earlier
// record unless load learns to read them too.
constexpr quint16 kRecordVersion = 1;
constexpr int kBlankSize = 480;
// In milliseconds, so four minutes; boundedInterval cuts longer intervals down to it.
constexpr int kLongestInterval = 240000;

// These values are stored as one byte before each picture in the record, so changing them breaks
// records already saved.
enum : quint8 { PICTURE_IN_STORE = 1, PICTURE_EMBEDDED = 2 };

// Ids passed to GetSpecialProperty and SetSpecialProperty. CostumeName, CostumePicture and
// AnimatedKind are served by both, with a different stream layout for reading and for setting. An
// id that a method does not list goes on to CBaseObject.
enum Request : int {
    NextCostume = 5001,
    PreviousCostume = 5002,
    ShowCostume = 5003,
    ShowCostumeNamed = 5004,
    CostumeName = 5005,
    FrameList = 5006,
    CostumePicture = 5007,
    AnimatedKind = 5008,
    DeleteCostume = 5009,
    AddBlankCostume = 5010,
    DuplicateCostume = 5011,
    CurrentIndex = 5012,
    AddCostumeFromFile = 5014,
    MoveCostume = 5015,
    FrameInterval = 5017,
    LoopCount = 5018,
    PictureFromFile = 5020,
    CurrentName = 5021
};

// Row ids of the settings JSON. GetSettingJson, SetSettingJson and reportSettings share them, so a
// setting bears the same id whether it is asked for, set or reported.
const QString kIdPlay = QStringLiteral("idImagePlay");
const QString kIdLoop = QStringLiteral("idLoopCount");
const QString kIdInterval = QStringLiteral("idShiftInterval");
const QString kIdKind = QStringLiteral("idAnimatedType");

CKVRootObject *createAnimated(const KvObjectRequest &r)
{
    return new CKVAnimatedImage(r.kind, r.isNew);
}

// A constant at namespace scope, so its constructor runs during static initialisation and no code
// here has to call it.
const KvObjectRegistration registration(OT_ANIMATED_IMAGE, &createAnimated);

QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Brings an interval into the range 1 to kLongestInterval. Zero and negative values mean no usable
// time and give the default: 0 becomes kDefaultIntervalMs, 100 stays 100 and 300000 becomes
// 240000. It takes 64 bits so that a large number from the settings JSON is cut here instead of
// wrapping on its way to int.
int boundedInterval(qint64 ms)
{
    if (ms <= 0)
        return CKVAnimatedImage::kDefaultIntervalMs;
    return int(std::min<qint64>(ms, kLongestInterval));
}

// A request read from where the stream stands; the stream is then rewound
// there, so the answer takes the request's place.
class RequestReader
{
public:
    // Remembers the position before anything is read. Without a device the position is -1; every
    // read is then skipped and done() answers false.
    explicit RequestReader(QDataStream &stream)
        : m_stream(stream), m_at(stream.device() ? stream.device()->pos() : -1)
    {
    }
    template <typename T>
    RequestReader &operator>>(T &value)
    {
        if (m_at >= 0)
            m_stream >> value;
        return *this;
    }
    RequestReader &text(QString &value)
    {
        // A refused string is turned into a stream error, so done() needs to look only at the
        // stream's status, whichever kind of read failed.
        if (m_at >= 0 && !BoundedStream::readString(m_stream, value))
            m_stream.setStatus(QDataStream::ReadCorruptData);
        return *this;
    }
    RequestReader &picture(QImage &value)
    {
        if (m_at >= 0 && !BoundedStream::readImage(m_stream, value))
            m_stream.setStatus(QDataStream::ReadCorruptData);
        return *this;
    }
    // True when everything read; the stream stands where the request began.
    bool done()
    {
        // The status has to be taken before the seek and the reset, because resetStatus() wipes
        // the error. The reset is needed as QDataStream writes nothing while its status is bad,
        // and the caller still has an answer to write after a failed request.
        const bool ok = m_at >= 0 && m_stream.status() == QDataStream::Ok;
        if (m_at >= 0)
            m_stream.device()->seek(m_at);
        m_stream.resetStatus();
        return ok;
    }

private:
    QDataStream &m_stream;
    qint64 m_at;
};

// A picture of a file, checked by its header against the picture limits before it is decoded.
bool readPicture(const QString &path, QImage &out, QString *why)
{
    QImageReader reader(path);
    // The content decides the format, so a file with the wrong extension still opens.
    reader.setDecideFormatFromContent(true);
    if (!BoundedStream::admitPicture(reader.size(), why))
        return false;
    out = reader.read();
    if (out.isNull()) {
        if (why)
            *why = reader.errorString();
        return false;
    }
    return true;
}

} // namespace

CKVAnimatedImage::CKVAnimatedImage(int kind, bool isNew) : CBaseObject(kind, isNew)
{
    setObjectType(OT_ANIMATED_IMAGE);
    m_strObjName = QStringLiteral("Animated Image");
    m_bNewObjectFinished = true;
}

CKVAnimatedImage::~CKVAnimatedImage() = default;

// Gives the costumes in list order under their own names, with the pictures in full or cut to
// thumbnail size.
QList<CKVAnimatedImage::Costume> CKVAnimatedImage::pictures(bool full) const
{
    QList<Costume> out;
    for (const Costume &costume : m_costumes)
        out << Costume(costume.first, full ? costume.second : thumbnail(costume.second));
    return out;
}

// Shrinks a picture until its longer side is kThumbnailSize, keeping the proportions: one twice as
// wide as high ends up kThumbnailSize wide and half that high. A picture that already fits comes
// back as it is and is not enlarged; a null one stays null.
QImage CKVAnimatedImage::thumbnail(const QImage &picture)
{
    if (picture.isNull() || (picture.width() <= kThumbnailSize && picture.height() <= kThumbnailSize))
        return picture;
    return picture.scaled(kThumbnailSize, kThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// --- files ---------------------------------------------------------------------------------

bool CKVAnimatedImage::readFrames(const QString &path, QList<QImage> &frames, int &intervalMs, int &loopCount,
                                  QString *why)
{
    // An open failure clears the frames just as the device overload does, so the caller finds an
    // empty list after any failure.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        frames.clear();
        if (why)
            *why = file.errorString();
        return false;
    }
    return readFrames(&file, frames, intervalMs, loopCount, why);
}

// Reads all frames of a picture file or none: each failure leaves the list empty. intervalMs and
// loopCount may already have been changed when a later frame fails, so they count only when the
// result is true. The device must be able to seek, since the last byte is looked at before the
// first.
bool CKVAnimatedImage::readFrames(QIODevice *device, QList<QImage> &frames, int &intervalMs, int &loopCount,
                                  QString *why)
{
    frames.clear();
    // A GIF ends with its trailer; one cut short would give a half-drawn last frame.
    if (!device || !device->isReadable() || device->isSequential() || device->size() < 1 ||
        !device->seek(device->size() - 1)) {
        if (why)
            *why = QStringLiteral("the file cannot be read");
        return false;
    }
    // The trailer is only noted here. Whether it matters is known later, once the reader has named
    // the format; other formats need not end with this byte.
    const bool trailer = device->read(1) == QByteArray(1, ';');
    if (!device->seek(0)) {
        if (why)
            *why = QStringLiteral("the file cannot be read");
        return false;
    }
    // peek leaves the position at 0, so the reader still starts at the beginning of the file.
    const QByteArray head = device->peek(10);
    QImageReader reader(device);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        if (why)
            *why = reader.errorString();
        return false;
    }
    // Qt answers 0 when the format cannot tell its number of frames, so this check refuses early
    // where it can, and the loop below counts again for the rest.
    const int declared = reader.imageCount();
    if (declared > kMaxCostumes) {
        if (why)
            *why = QStringLiteral("more than %1 frames").arg(kMaxCostumes);
        return false;
    }
    // The screen size first: a huge screen is refused before a frame is decoded.
    // Qt's GIF reader answers the first frame's size but draws every frame on
    // a picture of the logical screen, so that one is read from the header.
    BoundedStream::PictureBudget budget(kMaxFileFrameBytes);
    QSize screen = reader.size();
    if (reader.format() == "gif") {
        // Width and height of the logical screen are little-endian pairs at bytes 6 to 9: the
        // bytes 64 and 1 give 64 + 256 = 320. expandedTo takes the larger value for each side, so
        // the check covers both the first frame and the screen.
        if (head.size() == 10)
            screen = screen.expandedTo(QSize(quint8(head[6]) | quint8(head[7]) << 8,
                                             quint8(head[8]) | quint8(head[9]) << 8));
    }
    if (!BoundedStream::admitPicture(screen, why))
        return false;
    if (reader.format() == "gif" && !trailer) {
        if (why)
            *why = QStringLiteral("the file is cut short");
        return false;
    }
    intervalMs = 0;
    // The times the frames are shown: the file's repeats and the first showing; 0 for ever.
    loopCount = reader.loopCount() < 0 ? 0 : reader.loopCount() + 1;
    // canRead() turns false at the end of the frames, which ends the loop normally. A frame that
    // is announced but fails to decode discards those already read.
    while (reader.canRead()) {
        if (frames.size() >= kMaxCostumes) {
            if (why)
                *why = QStringLiteral("more than %1 frames").arg(kMaxCostumes);
            frames.clear();
            return false;
        }
        const QImage frame = reader.read();
        if (frame.isNull()) {
            // A frame that does not decode: the file is damaged or cut short.
            if (why)
                *why = reader.errorString();
            frames.clear();
            return false;
        }
        // Only the delay behind the first frame is kept, since the object has one interval for all
        // costumes. It has to be asked for after read(), when the reader stands on that frame.
        if (frames.isEmpty())
            intervalMs = reader.nextImageDelay();
        // Every frame after the first is charged as well, so many frames of a small
        // screen cannot take more than the budget together.
        if (!frames.isEmpty() && !BoundedStream::admitPicture(frame.size(), why)) {
            frames.clear();
            return false;
        }
        // One common format for all costumes, the same that loadFromImage and load convert to.
        frames << frame.convertToFormat(QImage::Format_ARGB32);
    }
    // Fewer frames than the file declared counts as damage. The test is left out when the format
    // declared none.
    if (frames.isEmpty() || (declared > 0 && frames.size() < declared)) {
        if (why && why->isEmpty())
            *why = frames.isEmpty() ? QStringLiteral("no frame") : QStringLiteral("frames are missing");
        frames.clear();
        return false;
    }
    intervalMs = boundedInterval(intervalMs);
    return true;
}

// Replaces the costumes with the frames of a file. The reading goes into locals, so a refused file
// leaves the object as it was.
bool CKVAnimatedImage::loadFromFile(const QString &path)
{
    QList<QImage> frames;
    int interval = kDefaultIntervalMs;
    int loops = 0;
    QString why;
    if (!readFrames(path, frames, interval, loops, &why)) {
        qCWarning(lcAnimatedImage) << "animated image refused" << QFileInfo(path).fileName() << why;
        return false;
    }
    const QString base = QFileInfo(path).completeBaseName().left(kMaxNameLength);
    QList<Costume> costumes;
    // A single frame takes the file's base name; several are numbered from 1, so "cat.gif" with
    // three frames gives cat1, cat2 and cat3.
    for (int i = 0; i < frames.size(); ++i)
        costumes << Costume(frames.size() == 1 ? base : QStringLiteral("%1%2").arg(base).arg(i + 1), frames.at(i));
    return replaceAll(costumes, interval, loops);
}

// Replaces all costumes with one picture and keeps the interval and loop count the object already
// has.
bool CKVAnimatedImage::loadFromImage(const QImage &image)
{
    if (image.isNull() || !BoundedStream::admitPicture(image.size()))
        return false;
    return replaceAll({Costume(QStringLiteral("costume1"), image.convertToFormat(QImage::Format_ARGB32))},
                      m_intervalMs, m_loopCount);
}

// Swaps in a whole new list and shows its first costume. An empty list is refused before anything
// changes. The costumes have to be in place before updatePlayTimer, which decides by their number,
// and before costumesChanged, whose receiver is handed this object.
bool CKVAnimatedImage::replaceAll(const QList<Costume> &costumes, int intervalMs, int loopCount)
{
    if (costumes.isEmpty())
        return false;
    m_costumes = costumes;
    m_current = 0;
    m_intervalMs = boundedInterval(intervalMs);
    m_loopCount = std::max(0, loopCount);
    // The object takes the largest frame's size.
    QSize largest;
    // Width and height grow separately, so costumes of 100 x 50 and 80 x 120 give 100 x 120, which
    // holds each of them unscaled.
    for (const Costume &costume : qAsConst(m_costumes))
        largest = largest.expandedTo(costume.second.size());
    setSize(QSizeF(largest), false, false);
    updatePlayTimer();
    costumesChanged();
    return true;
}

// --- costumes ------------------------------------------------------------------------------

QString CKVAnimatedImage::freeName(const QString &wanted) const
{
    // Compares with the costumes now in the list, so the name has to be asked for before the new
    // costume is inserted.
    auto taken = [this](const QString &name) {
        return std::any_of(m_costumes.cbegin(), m_costumes.cend(),
                           [&name](const Costume &costume) { return costume.first == name; });
    };
    QString stem = wanted.left(kMaxNameLength);
    if (stem.isEmpty())
        stem = QStringLiteral("costume");
    if (!taken(stem))
        return stem;
    // "costume3" goes on as "costume4", "sky" as "sky2".
    static const QRegularExpression trailingNumber(QStringLiteral("\\d+$"));
    // The count goes on from the number at the end of the name, and that number is cut off the
    // stem. Leading zeros are lost: "sky007" goes on as "sky8". A number too long for an int reads
    // as 0, so the count then starts at 1.
    const QRegularExpressionMatch match = trailingNumber.match(stem);
    int n = 2;
    if (match.hasMatch()) {
        n = match.captured().toInt() + 1;
        stem.chop(match.capturedLength());
    }
    for (;; ++n) {
        const QString name = stem + QString::number(n);
        if (!taken(name))
            return name;
    }
}

// Puts a costume into the list under a free name, makes it the current one and returns its index.
// A full list or a null picture gives -1 and changes nothing. Positions outside the list are moved
// to the nearest end.
int CKVAnimatedImage::insertCostume(int at, const Costume &costume)
{
    if (m_costumes.size() >= kMaxCostumes || costume.second.isNull())
        return -1;
    at = std::clamp(at, 0, int(m_costumes.size()));
    m_costumes.insert(at, Costume(freeName(costume.first), costume.second));
    // Only the first costume sets the object's size; later ones are fitted into it when drawn.
    if (m_costumes.size() == 1)
        setSize(QSizeF(costume.second.size()), false, false);
    m_current = at;
    update();
    costumesChanged();
    return at;
}

// Writes the count, then name and thumbnail for each costume in order. The requests that change or
// list the costumes answer with this same layout.
void CKVAnimatedImage::writeFrameList(QDataStream &stream) const
{
    stream << quint32(m_costumes.size());
    for (const Costume &costume : m_costumes)
        stream << costume.first << thumbnail(costume.second);
}

// Repaints and tells the framework's sink that the costume list changed. Without a framework or a
// sink only the repaint is left.
void CKVAnimatedImage::costumesChanged()
{
    update();
    IFramework *framework = GetFramework();
    if (IFrameworkNotify *sink = framework ? framework->getNotifySink() : nullptr)
        sink->notify(NC_COSTUMES_CHANGED, 0, this, -1);
}

QImage CKVAnimatedImage::getImage()
{
    // value() gives an empty costume for an index outside the list, so an object with no costumes
    // returns a null image.
    return m_costumes.value(m_current).second;
}

QSize CKVAnimatedImage::getImageSize()
{
    return getImage().size();
}

bool CKVAnimatedImage::isEmpty()
{
    return m_costumes.isEmpty();
}

void CKVAnimatedImage::OnQPainterDraw(QPainter *painter)
{
    if (!painter || m_objRect.isEmpty())
        return;
    const QImage shown = getImage();
    if (shown.isNull()) {
        // With no picture to show, a faint grey area keeps the object visible.
        painter->fillRect(m_objRect, QColor(128, 128, 128, 48));
        return;
    }
    // Each costume keeps its proportions, centred in the object.
    QSizeF size = QSizeF(shown.size()).scaled(m_objRect.size(), Qt::KeepAspectRatio);
    // Costumes are shrunk to fit but not enlarged: in an object of 200 x 200 a 400 x 200 picture
    // is drawn 200 x 100, while one of 50 x 50 keeps its size.
    if (shown.width() <= m_objRect.width() && shown.height() <= m_objRect.height())
        size = shown.size();
    QRectF target(QPointF(0, 0), size);
    target.moveCenter(m_objRect.center());
    painter->save();
    // Smoothing is switched on only when the picture is really scaled; save and restore keep the
    // hint from what is painted next.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, target.size() != QSizeF(shown.size()));
    painter->drawImage(target, shown);
    painter->restore();
}

// --- requests ------------------------------------------------------------------------------

bool CKVAnimatedImage::GetSpecialProperty(int id, QDataStream &stream)
{
    const int count = m_costumes.size();
    auto valid = [count](qint32 index) { return index >= 0 && index < count; };
    switch (id) {
    case CostumeName: {
        qint32 index = -1;
        RequestReader request(stream);
        request >> index;
        const bool ok = request.done();
        // A bad index is answered with an empty name and still returns true, so the caller always
        // finds a string to read.
        stream << (ok && valid(index) ? m_costumes.at(index).first : QString());
        return true;
    }
    case FrameList:
        writeFrameList(stream);
        return true;
    case CostumePicture: {
        qint32 index = -1;
        RequestReader request(stream);
        request >> index;
        const bool ok = request.done();
        stream << (ok && valid(index) ? m_costumes.at(index).second : QImage());
        return true;
    }
    case AnimatedKind:
        stream << qint32(m_kind);
        return true;
    case AddBlankCostume:
    case DuplicateCostume:
    case AddCostumeFromFile: {
        qint32 current = -1;
        qint32 source = -1;
        QString path;
        RequestReader request(stream);
        // The order of the reads is the layout of the request: duplicating sends source then
        // current, adding from a file sends current then path, and a blank costume sends current
        // alone.
        if (id == DuplicateCostume)
            request >> source;
        request >> current;
        if (id == AddCostumeFromFile)
            request.text(path);
        Costume costume;
        if (request.done()) {
            if (id == AddBlankCostume) {
                // A blank costume copies the size of the current one. Without a valid current
                // index it takes the object's size, and for an empty object a square of
                // kBlankSize. expandedTo keeps a rectangle that rounds to 0 from giving a null
                // image.
                const QSize size = valid(current) ? m_costumes.at(current).second.size()
                                   : m_objRect.isEmpty() ? QSize(kBlankSize, kBlankSize)
                                                         : m_objRect.size().toSize();
                costume.second = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
                costume.second.fill(Qt::transparent);
                costume.first = QStringLiteral("costume%1").arg(count + 1);
            } else if (id == DuplicateCostume && valid(source)) {
                costume = m_costumes.at(source);
                // The copy goes right behind its source, whatever current index was sent.
                current = source;
            } else if (id == AddCostumeFromFile) {
                QString why;
                if (readPicture(path, costume.second, &why))
                    costume.first = QFileInfo(path).completeBaseName();
                else
                    qCWarning(lcAnimatedImage) << "costume file refused" << QFileInfo(path).fileName() << why;
            }
        }
        // The new costume follows the current one, or goes to the end when that index is invalid.
        // A null picture here means that the request was bad or the file refused.
        const int at = costume.second.isNull() ? -1 : insertCostume(valid(current) ? current + 1 : count, costume);
        // The answer has the same shape on failure: -1, a null picture and the unchanged list. The
        // name and place are those insertCostume chose, and the index is its result because count
        // was taken before the insertion.
        stream << qint32(at) << (at >= 0 ? m_costumes.at(at).second : QImage());
        writeFrameList(stream);
        return true;
    }
    case CurrentIndex:
        stream << qint32(m_current);
        return true;
    case FrameInterval:
        stream << qint32(m_intervalMs);
        return true;
    case LoopCount:
        stream << qint32(m_loopCount);
        return true;
    case PictureFromFile: {
        QString path;
        RequestReader request(stream);
        request.text(path);
        // The file's frames replace all costumes; the result is the only answer, as nothing is
        // written to the stream.
        return request.done() && loadFromFile(path);
    }
    case CurrentName:
        stream << m_costumes.value(m_current).first;
        return true;
    default:
        return CBaseObject::GetSpecialProperty(id, stream);
    }
}

// Carries out a request and returns whether it was accepted. Most cases read straight from the
// stream; CostumePicture and MoveCostume also write an answer and so read through RequestReader
// first.
bool CKVAnimatedImage::SetSpecialProperty(int id, QDataStream &stream, bool flag)
{
    const int count = m_costumes.size();
    auto valid = [count](qint32 index) { return index >= 0 && index < count; };
    // Showing another costume leaves the list as it is, so it repaints without calling
    // costumesChanged.
    auto show = [this](int index) {
        if (index == m_current)
            return;
        m_current = index;
        update();
    };
    switch (id) {
    case NextCostume:
    case PreviousCostume:
        if (count == 0)
            return false;
        // Going back adds count - 1 instead of subtracting 1, so the remainder cannot be negative:
        // with 3 costumes, from 0 it gives (0 + 2) % 3 = 2.
        show((m_current + (id == NextCostume ? 1 : count - 1)) % count);
        return true;
    case ShowCostume: {
        qint32 index = -1;
        stream >> index;
        if (stream.status() != QDataStream::Ok || !valid(index))
            return false;
        show(index);
        return true;
    }
    case ShowCostumeNamed: {
        QString name;
        if (!BoundedStream::readString(stream, name))
            return false;
        // Renaming and loading do not go through freeName, so names can repeat; the first match in
        // the list is shown.
        const auto found = std::find_if(m_costumes.cbegin(), m_costumes.cend(),
                                        [&name](const Costume &costume) { return costume.first == name; });
        if (found == m_costumes.cend())
            return false;
        show(int(found - m_costumes.cbegin()));
        return true;
    }
    case CostumeName: {
        qint32 index = -1;
        QString name;
        stream >> index;
        if (stream.status() != QDataStream::Ok || !BoundedStream::readString(stream, name) || !valid(index) ||
            name.isEmpty())
            return false;
        name = name.left(kMaxNameLength);
        // The comparison follows the cut to kMaxNameLength, so a long name that ends up the same
        // causes no notification.
        if (m_costumes.at(index).first == name)
            return true;
        m_costumes[index].first = name;
        costumesChanged();
        return true;
    }
    case CostumePicture: {
        bool isNew = false;
        qint32 index = -1;
        QImage picture;
        RequestReader request(stream);
        // The flag stands before the index in the request and must be read to reach it; its value
        // changes nothing.
        request >> isNew >> index;
        request.picture(picture);
        const bool ok = request.done() && valid(index) && !picture.isNull();
        Q_UNUSED(isNew)
        if (ok) {
            m_costumes[index].second = picture.convertToFormat(QImage::Format_ARGB32);
            costumesChanged();
        }
        // The thumbnail is made from the stored costume, so the answer shows what was really taken
        // over; a refused request gets a null picture.
        stream << (ok ? thumbnail(m_costumes.at(index).second) : QImage());
        return ok;
    }
    case AnimatedKind: {
        qint32 kind = 0;
        stream >> kind;
        // -1 is the plain kind: neither a role nor a background.
        if (stream.status() != QDataStream::Ok || kind < -1)
            return false;
        if (kind != m_kind) {
            m_kind = kind;
            reportSettings({{kIdKind, QJsonValue(m_kind)}});
        }
        return true;
    }
    case DeleteCostume: {
        qint32 index = -1;
        stream >> index;
        if (stream.status() != QDataStream::Ok || !valid(index))
            return false;
        m_costumes.removeAt(index);
        // Keeps the same costume shown when an earlier one goes: current 2 becomes 1 after
        // deleting 0. Deleting the current one leaves the index, which then names the next
        // costume, unless it was the last: current 3 of 4 becomes 2. An emptied list gives -1.
        if (m_current > index || m_current >= m_costumes.size())
            m_current = m_costumes.isEmpty() ? -1 : std::max(0, m_current - 1);
        // One costume or none left stops the stepping.
        updatePlayTimer();
        costumesChanged();
        return true;
    }
    case MoveCostume: {
        qint32 from = -1;
        qint32 to = -1;
        RequestReader request(stream);
        request >> from >> to;
        const bool ok = request.done() && valid(from) && valid(to) && from != to;
        if (ok) {
            m_costumes.move(from, to);
            // The index follows the costume that is shown. With current 2, moving 0 to 3 shifts it
            // down to 1, and moving 3 to 0 shifts it up to 3. Moves that stay on one side of it
            // leave it alone.
            if (m_current == from)
                m_current = to;
            else if (from < m_current && to >= m_current)
                --m_current;
            else if (from > m_current && to <= m_current)
                ++m_current;
            costumesChanged();
        }
        // The list is answered after a refused move too, so the caller can go back to the real
        // order.
        writeFrameList(stream);
        return ok;
    }
    default:
        return CBaseObject::SetSpecialProperty(id, stream, flag);
    }
}

// --- play settings -----------------------------------------------------------------------------

bool CKVAnimatedImage::GetSettingJson(QString &out)
{
    // Flags and the interval are sent as strings, the kind as a number. SetSettingJson reports its
    // changes in the same forms.
    const QJsonArray rows{
        QJsonObject{{QStringLiteral("id"), kIdPlay}, {QStringLiteral("value"), flagText(m_play)}},
        QJsonObject{{QStringLiteral("id"), kIdLoop}, {QStringLiteral("value"), flagText(m_loop)}},
        QJsonObject{{QStringLiteral("id"), kIdInterval}, {QStringLiteral("value"), QString::number(m_intervalMs)}},
        QJsonObject{{QStringLiteral("id"), kIdKind}, {QStringLiteral("value"), m_kind}}};
    out = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("settings"), rows}}).toJson(QJsonDocument::Compact));
    return true;
}

// Takes the rows it knows and passes over unknown ids and unreadable numbers without giving up the
// rest. The result is true when at least one row was usable, even if its value was already set;
// only real changes are reported.
bool CKVAnimatedImage::SetSettingJson(const QString &json, bool, bool)
{
    QMap<QString, QString> values;
    if (!ParseSettingJson(json, values))
        return false;
    QList<QPair<QString, QJsonValue>> changed;
    bool taken = false;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString &value = it.value();
        if (it.key() == kIdPlay || it.key() == kIdLoop) {
            bool &target = it.key() == kIdPlay ? m_play : m_loop;
            // "true" in any case and "1" switch on; every other text switches off.
            const bool on = value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1");
            taken = true;
            if (on != target) {
                target = on;
                changed.append({it.key(), flagText(on)});
            }
        } else if (it.key() == kIdInterval) {
            bool ok = false;
            const qint64 ms = value.toLongLong(&ok);
            if (!ok)
                continue;
            taken = true;
            const int bounded = boundedInterval(ms);
            if (bounded != m_intervalMs) {
                m_intervalMs = bounded;
                // The bounded value is reported, so a request for 300000 is answered with 240000.
                changed.append({it.key(), QString::number(bounded)});
            }
        } else if (it.key() == kIdKind) {
            bool ok = false;
            const int kind = value.toInt(&ok);
            if (!ok || kind < -1)
                continue;
            taken = true;
            if (kind != m_kind) {
                m_kind = kind;
                changed.append({it.key(), QJsonValue(kind)});
            }
        }
    }
    // Runs after all rows are in, so play and interval sent together take effect in one step.
    updatePlayTimer();
    if (!changed.isEmpty())
        reportSettings(changed);
    return taken;
}

void CKVAnimatedImage::reportSettings(const QList<QPair<QString, QJsonValue>> &changed)
{
    IFramework *framework = GetFramework();
    IFrameworkNotify *sink = framework ? framework->getNotifySink() : nullptr;
    if (!sink)
        return;
    QJsonArray rows;
    for (const auto &row : changed)
        rows.append(QJsonObject{{QStringLiteral("id"), row.first}, {QStringLiteral("value"), row.second}});
    QString json = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("settings"), rows}}).toJson(QJsonDocument::Compact));
    // The sink gets a pointer to a local string, which is valid only while notify runs.
    sink->notify(NC_OBJECT_SETTINGS, 0, &json, -1);
}

// Brings the timer in line with m_play, m_intervalMs and the number of costumes; it can be called
// at any time and repeatedly. Fewer than two costumes leave nothing to step through. The timer is
// made on first need and belongs to this object.
void CKVAnimatedImage::updatePlayTimer()
{
    const bool run = m_play && m_costumes.size() > 1;
    if (!run) {
        if (m_playTimer)
            m_playTimer->stop();
        return;
    }
    if (!m_playTimer) {
        m_playTimer = new QTimer(this);
        connect(m_playTimer, &QTimer::timeout, this, &CKVAnimatedImage::playStep);
    }
    // A running QTimer takes a new interval over by itself, so start() is needed only for a
    // stopped one.
    m_playTimer->setInterval(m_intervalMs);
    if (!m_playTimer->isActive())
        m_playTimer->start();
}

bool CKVAnimatedImage::isStepping() const
{
    return m_playTimer && m_playTimer->isActive();
}

// Moves on by one costume at each timeout. Whether it wraps round at the end depends on m_loop,
// not on m_loopCount: with 3 costumes, 2 is followed by 0 when looping, otherwise the stepping
// ends with 2 still shown.
void CKVAnimatedImage::playStep()
{
    if (m_costumes.isEmpty())
        return;
    const int next = m_current + 1;
    if (next >= m_costumes.size() && !m_loop) {
        // m_play stays set, so a later updatePlayTimer starts the timer again.
        m_playTimer->stop();
        return;
    }
    m_current = next % m_costumes.size();
    update();
}

// --- record --------------------------------------------------------------------------------

bool CKVAnimatedImage::save(QDataStream &stream)
{
    if (!SaveBaseData(stream))
        return false;
    // Order and integer widths are the record's format and must match the reads in load exactly.
    stream << kRecordVersion << qint32(m_current) << m_play << m_loop << qint32(m_intervalMs) << qint32(m_kind)
           << qint32(m_loopCount) << quint32(m_costumes.size());
    IDocument *doc = getDocument();
    for (const Costume &costume : m_costumes) {
        stream << costume.first;
        // exchangeImage serves saving and loading alike and takes a picture it may change, so it
        // gets a copy instead of the const costume.
        QImage picture = costume.second;
        if (doc) {
            stream << quint8(PICTURE_IN_STORE);
            if (!doc->exchangeImage(stream, picture, true))
                return false;
        } else {
            stream << quint8(PICTURE_EMBEDDED) << picture;
        }
    }
    return stream.status() == QDataStream::Ok;
}

// Reads what save wrote. Everything after the base data goes into locals first, so a bad record
// leaves costumes and play settings untouched, although the base data has already been taken over.
bool CKVAnimatedImage::load(QDataStream &stream)
{
    if (!LoadBaseData(stream))
        return false;
    quint16 version = 0;
    qint32 current = -1;
    bool play = false;
    bool loop = true;
    qint32 interval = 0;
    qint32 kind = 0;
    qint32 loops = 0;
    quint32 count = 0;
    stream >> version;
    // The version is checked before the other fields are read, since their layout depends on it.
    if (stream.status() != QDataStream::Ok || version != kRecordVersion)
        return false;
    stream >> current >> play >> loop >> interval >> kind >> loops >> count;
    // A costume takes at least its name's length, a form byte and a picture marker or key length.
    if (stream.status() != QDataStream::Ok || count > quint32(kMaxCostumes) ||
        !BoundedStream::checkCount(stream, count, 9) || kind < -1)
        return false;
    IDocument *doc = getDocument();
    QList<Costume> costumes;
    for (quint32 i = 0; i < count; ++i) {
        Costume costume;
        quint8 form = 0;
        if (!BoundedStream::readString(stream, costume.first))
            return false;
        stream >> form;
        if (stream.status() != QDataStream::Ok)
            return false;
        // A picture kept in the store can be fetched only through the document, so such a record
        // fails to load without one; embedded pictures need none.
        if (form == PICTURE_IN_STORE) {
            if (!doc || !doc->exchangeImage(stream, costume.second, false))
                return false;
        } else if (form != PICTURE_EMBEDDED || !BoundedStream::readImage(stream, costume.second)) {
            return false;
        }
        if (costume.second.isNull())
            return false;
        costume.first = costume.first.left(kMaxNameLength);
        costumes << Costume(costume.first, costume.second.convertToFormat(QImage::Format_ARGB32));
    }
    m_costumes = costumes;
    // A stored index outside the list is moved to the nearest costume: 7 with 3 costumes becomes
    // 2, and -1 becomes 0.
    m_current = m_costumes.isEmpty() ? -1 : std::clamp(int(current), 0, int(m_costumes.size()) - 1);
    m_play = play;
    m_loop = loop;
    m_intervalMs = boundedInterval(interval);
    m_kind = kind;
    m_loopCount = std::max(0, int(loops));
    // Needs the costumes, m_play and the interval set above; a record saved with play on starts
    // stepping here.
    updatePlayTimer();
    updateAfterObjRectChanged(this, true);
    setAfterLoad(true);
    return true;
}

// --- the library's export ----------------------------------------------------------------------

bool animatedImage_GetAllThumbnail(CBaseObject *object, bool full, QList<QPair<QString, QImage>> &out)
{
    // The cast gives null for a null object as well as for another type; out is then left
    // untouched.
    auto *animated = qobject_cast<CKVAnimatedImage *>(object);
    if (!animated)
        return false;
    out = animated->pictures(full);
    return true;
}
