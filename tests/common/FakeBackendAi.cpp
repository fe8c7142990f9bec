/*
 * Plays the AI picture services for the tests: it recognises a request by its path and fills in an
 * answer, with pictures drawn on the spot or derived from the upload. Most picture services work
 * in two steps, where a first request returns a URL and a second one fetches the picture from it.
 * What the second step needs travels in the URL or is kept in the static images, which hold just
 * the latest request of their sort, so requests of one sort should not overlap. Marker files in a
 * state folder switch the generating services to stalling or failing.
 */
#include "FakeBackendAi.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>

namespace vmctest {

namespace {

// Runs through the whole process. It varies the colours of generated pictures and numbers result
// URLs, so the exact colours depend on the requests that came before.
int g_generated = 0;
// The last picture sent for a cut-out, and the answers of the last super
// resolution and face request.
QImage s_lastUpload;
// Null until a super resolution request has come in; the download then falls back to a generated
// picture.
QImage s_lastEnlarged;
QImage s_lastRetouched;

// Used both for the stall and fail switches and for the answer itself, so a path added here gets
// both.
bool isFacePath(const QByteArray &path)
{
    return path == "/api/v2/tool/retouchskin" || path == "/api/v2/tool/liquifyface" || path == "/api/v2/tool/facebeauty"
           || path == "/api/v2/tool/facetidyup" || path == "/api/v2/tool/facemakeup";
}

// A face service's answer: the picture a little lighter and warmer each time.
QImage retouched(const QImage &source)
{
    // The conversion guarantees 32-bit pixels, which the cast of the scan lines to QRgb relies on.
    // Transparency is lost.
    QImage out = source.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        // Red gains 24 and green 12, both capped at 255, while blue stays: (240, 100, 50) becomes
        // (255, 112, 50). The source is not changed, so a client that sends the result back gets
        // it lighter again.
        for (int x = 0; x < out.width(); ++x)
            line[x] = qRgb(qMin(255, qRed(line[x]) + 24), qMin(255, qGreen(line[x]) + 12), qBlue(line[x]));
    }
    return out;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer has to be open for writing before the image is saved to it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A generated picture: a coloured field with a disc, different each time.
QImage generated(int width, int height)
{
    // Sizes come from requests, so each side is held between 16 and 2048; a missing size, read as
    // 0, gives 16.
    QImage image(qBound(16, width, 2048), qBound(16, height, 2048), QImage::Format_RGB32);
    const int n = ++g_generated;
    // The step of 67 degrees sets neighbouring pictures apart, and the disc takes the opposite
    // hue. Picture 1 has hue 67 with a disc of 247, and picture 6 has 42 with 222.
    image.fill(QColor::fromHsv((n * 67) % 360, 120, 230));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor::fromHsv((n * 67 + 180) % 360, 200, 180));
    painter.setPen(Qt::NoPen);
    // A fifth is left free on each side: 300 by 200 gives a disc of 180 by 120.
    painter.drawEllipse(image.rect().adjusted(image.width() / 5, image.height() / 5, -image.width() / 5,
                                              -image.height() / 5));
    return image;
}

// The cut-out of an uploaded picture: what lies inside the centred ellipse.
QImage cutOut(const QImage &source)
{
    // The format needs an alpha channel, and the fill must come first, because a new QImage holds
    // undefined pixels and the clip leaves those outside the ellipse untouched.
    QImage out(source.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ellipse;
    // A sixth is cut away on each side, so 300 by 200 keeps an ellipse of 200 by about 133 in the
    // middle.
    ellipse.addEllipse(QRectF(source.rect()).adjusted(source.width() / 6.0, source.height() / 6.0,
                                                      -source.width() / 6.0, -source.height() / 6.0));
    painter.setClipPath(ellipse);
    painter.drawImage(0, 0, source);
    return out;
}

// Returns the first file part that decodes as a picture. Plain form fields have no file name and
// are passed over, as are files that do not decode; the result is null if nothing is left, and
// callers then use a substitute.
QImage uploaded(const FakeRequest &request)
{
    for (const FakePart &part : request.parts) {
        if (part.hasFileName) {
            const QImage image = QImage::fromData(part.body);
            if (!image.isNull())
                return image;
        }
    }
    return QImage();
}

// The fallback stands in for a missing part only; a part that is present but empty gives an empty
// text.
QString partText(const FakeRequest &request, const char *name, const QString &fallback = QString())
{
    const FakePart *part = request.part(name);
    return part ? QString::fromUtf8(part->body) : fallback;
}

} // namespace

// Returns true once answer is filled. On false answer is untouched, and the caller decides what to
// send. The comparisons run from top to bottom, and the stall and fail switches come before the
// services they cover.
bool answerAiRequest(const QString &state, const FakeRequest &request, FakeAnswer *answer)
{
    const QByteArray &path = request.path;
    // The URLs handed out are built from the Host header, so they lead back to the address and
    // port the client used.
    const QString host = QString::fromLatin1(request.header("host"));
    // The requests that produce a picture. Style lists, parameters and the downloads under /ai/
    // are not among them and keep working while a switch is set.
    const bool generation = path == "/api/v2/tool/ai/textgetimg" || path == "/api/v2/tool/ai/imggetimg"
                            || path.startsWith("/api/v3/tool/aigc/sd/") || path == "/api/v2/tool/imageMatting"
                            || path == "/api/v2/tool/superResolution" || isFacePath(path);
    // The marker file is looked up at each request, so a test can create or remove it during a
    // run. If both markers exist, the stall wins.
    if (generation && QFileInfo::exists(state + QStringLiteral("/ai-stall"))) {
        *answer = FakeAnswer::stall();
        return true;
    }
    // The failure is told by code 5 in the envelope, while the HTTP status is still 200.
    if (generation && QFileInfo::exists(state + QStringLiteral("/ai-fail"))) {
        *answer = FakeAnswer::envelope(5, QJsonValue(), QStringLiteral("The painter is busy, please try again."));
        return true;
    }
    if (path == "/api/v2/tool/ai/style/queryall") {
        // A style's ename completes its preview URL, as in /ai/style-oil.png, which the /ai/style-
        // branch below serves.
        const QString base = QStringLiteral("https://%1/ai/style-").arg(host);
        const auto style = [&base](const char *name, const char *ename) -> QJsonObject {
            return QJsonObject{{QStringLiteral("name"), QLatin1String(name)},
                               {QStringLiteral("ename"), QLatin1String(ename)},
                               {QStringLiteral("url"), QString(base + QLatin1String(ename) + QStringLiteral(".png"))}};
        };
        const QJsonArray list{
            QJsonObject{{QStringLiteral("type"), QStringLiteral("Painting")},
                        {QStringLiteral("list"), QJsonArray{style("Watercolour", "watercolour"), style("Oil", "oil"),
                                                            style("Ink", "ink")}}},
            QJsonObject{{QStringLiteral("type"), QStringLiteral("Illustration")},
                        {QStringLiteral("list"), QJsonArray{style("Comic", "comic"), style("Flat", "flat")}}}};
        *answer = FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("list"), list}});
        return true;
    }
    if (path == "/api/v2/tool/ai/template/random") {
        *answer = FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("prompt"), QStringLiteral("a lighthouse at dusk")},
                                                      {QStringLiteral("width"), 512},
                                                      {QStringLiteral("height"), 384},
                                                      {QStringLiteral("steps"), 20},
                                                      {QStringLiteral("guidance_scale"), 7},
                                                      {QStringLiteral("sampler"), QStringLiteral("euler")},
                                                      {QStringLiteral("seed"), -1},
                                                      {QStringLiteral("style"), QStringLiteral("Watercolour")}});
        return true;
    }
    if (path == "/api/v2/tool/ai/textgetimg" || path == "/api/v2/tool/ai/imggetimg") {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        // Going through QVariant accepts a number as well as a numeric string, so 640 and "640"
        // both count. A missing value reads as 0 and becomes 512 in the URL.
        const int width = body.value(QStringLiteral("width")).toVariant().toInt();
        const int height = body.value(QStringLiteral("height")).toVariant().toInt();
        *answer = FakeAnswer::envelope(
            0, QJsonObject{{QStringLiteral("url"), QStringLiteral("https://%1/ai/result.png?w=%2&h=%3")
                                                       .arg(host)
                                                       .arg(width > 0 ? width : 512)
                                                       .arg(height > 0 ? height : 512)}});
        return true;
    }
    // The size comes back in the query, so no state links this download to its request. Fetching
    // the same URL twice gives two different colours.
    if (path == "/ai/result.png") {
        const QImage image = generated(request.queryValue(QStringLiteral("w")).toInt(),
                                       request.queryValue(QStringLiteral("h")).toInt());
        *answer = FakeAnswer::bytes(encoded(image, "PNG"), "image/png");
        return true;
    }
    if (path.startsWith("/ai/style-")) {
        *answer = FakeAnswer::bytes(encoded(generated(96, 96), "PNG"), "image/png");
        return true;
    }
    if (path.startsWith("/api/v3/tool/aigc/sd/")) {
        // The PC, turbo and extras models answer the picture itself, as JPEG.
        const QImage source = uploaded(request);
        // Width and height are settled separately: the form field if positive, else the upload's
        // size, else 512. The upload lends only its size, not its content.
        const int width = partText(request, "width").toInt();
        const int height = partText(request, "height").toInt();
        const QImage image = generated(width > 0 ? width : (source.isNull() ? 512 : source.width()),
                                       height > 0 ? height : (source.isNull() ? 512 : source.height()));
        const QString payload = QString(QStringLiteral("data:image/jpeg;base64,")
                                        + QString::fromLatin1(encoded(image, "JPG").toBase64()));
        // The name of the field that carries the picture depends on the path: "resultimg" for one
        // ending in imggetimgpc, "image" for the others.
        const QString key = path.endsWith("imggetimgpc") ? QStringLiteral("resultimg") : QStringLiteral("image");
        *answer = FakeAnswer::envelope(0, QJsonObject{{key, payload}, {QStringLiteral("seed"), 1234}});
        return true;
    }
    if (path == "/api/v2/tool/imageMatting") {
        *answer = FakeAnswer::envelope(
            0, QJsonObject{{QStringLiteral("url"), QStringLiteral("segment_image_url:https://%1/ai/cutout.png?n=%2")
                                                       .arg(host)
                                                       .arg(++g_generated)}});
        // The picture the client sent is cut out when it fetches the result.
        s_lastUpload = uploaded(request);
        return true;
    }
    if (path == "/api/v2/tool/superResolution") {
        // Enlarged by the factor asked for, at most 4096 on a side.
        const QImage source = uploaded(request);
        // A missing or unreadable factor reads as 0 and becomes 1; 8 becomes 4.
        const int factor = qBound(1, partText(request, "upscaleFactor").toInt(), 4);
        // The limit keeps the proportions: 1500 by 1000 at factor 4 would be 6000 by 4000 and ends
        // up 4096 wide and about 2730 high. Without an upload the size is 300 by 200, whatever the
        // factor.
        const QSize size = source.isNull() ? QSize(300, 200) : source.size() * factor;
        s_lastEnlarged = (source.isNull() ? generated(300, 200) : source)
                             .scaled(size.boundedTo(QSize(4096, 4096)), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        *answer = FakeAnswer::envelope(
            0, QJsonObject{{QStringLiteral("url"), QStringLiteral("segment_image_url:https://%1/ai/enlarged.png?n=%2")
                                                       .arg(host)
                                                       .arg(++g_generated)}});
        return true;
    }
    // Sends the picture computed with the request, so fetching it again gives the same one.
    if (path == "/ai/enlarged.png") {
        *answer = FakeAnswer::bytes(encoded(s_lastEnlarged.isNull() ? generated(600, 400) : s_lastEnlarged, "PNG"),
                                    "image/png");
        return true;
    }
    if (isFacePath(path)) {
        const QImage source = uploaded(request);
        // Works on the picture sent now, not on the previous result, so effects add up only if the
        // client uploads what it received.
        s_lastRetouched = retouched(source.isNull() ? generated(300, 200) : source);
        *answer = FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("url"), QStringLiteral("https://%1/ai/face.jpg?n=%2")
                                                                                  .arg(host)
                                                                                  .arg(++g_generated)}});
        return true;
    }
    if (path == "/ai/face.jpg") {
        *answer = FakeAnswer::bytes(encoded(s_lastRetouched.isNull() ? generated(300, 200) : s_lastRetouched, "JPG"),
                                    "image/jpeg");
        return true;
    }
    // Cut out at each fetch from the stored upload. PNG keeps the transparency around the ellipse,
    // which JPEG would lose.
    if (path == "/ai/cutout.png") {
        const QImage source = s_lastUpload.isNull() ? generated(300, 200) : s_lastUpload;
        *answer = FakeAnswer::bytes(encoded(cutOut(source), "PNG"), "image/png");
        return true;
    }
    if (path == "/api/v1/common/queryparambyname") {
        const QString name = request.queryValue(QStringLiteral("name"));
        const auto entry = [](const char *n, const char *value, const char *instruct) -> QJsonObject {
            return QJsonObject{{QStringLiteral("name"), QLatin1String(n)},
                               {QStringLiteral("value"), QLatin1String(value)},
                               {QStringLiteral("instruct"), QLatin1String(instruct)}};
        };
        if (name == QLatin1String("ai_model")) {
            *answer = FakeAnswer::envelope(0, QJsonArray{entry("ai_model", "euler", ""), entry("ai_model", "ddim", "")});
            return true;
        }
        // Both names share one set of values, and the entries repeat the name asked for. The
        // temporary byte arrays live until the end of the statement, by when entry() has copied
        // their text.
        if (name == QLatin1String("ai_erase") || name == QLatin1String("ai_replace")) {
            *answer = FakeAnswer::envelope(0, QJsonArray{entry(name.toLatin1().constData(), "steps", "30"),
                                                         entry(name.toLatin1().constData(), "num", "1")});
            return true;
        }
        if (name == QLatin1String("aifunctions")) {
            *answer = FakeAnswer::envelope(0, QJsonArray{entry("aifunctions", "1", "aitext"),
                                                         entry("aifunctions", "0", "aipoetry")});
            return true;
        }
        if (name == QLatin1String("airttimer")) {
            *answer = FakeAnswer::envelope(0, QJsonArray{entry("airttimer", "5", "")});
            return true;
        }
    }
    // Reached by unknown paths and also by a parameter query whose name is not listed above.
    return false;
}

} // namespace vmctest
