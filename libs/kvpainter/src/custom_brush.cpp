/*
 * Turns a tip image into a saved brush preset with a preview picture, and draws the preview for a
 * given preset. The build first checks the tip and both output paths, then makes the preset bytes
 * and the encoded picture in memory, and touches the disk only at the end, so a refused input
 * leaves existing files alone. The preset is written before the preview, and a failed preview
 * write undoes the preset. The preview is a scripted stroke run through Stroke, with the tip
 * handed over in memory.
 */
#include "custom_brush.h"

#include "stroke.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <cmath>

namespace kvp {

namespace {

constexpr quint32 kPreviewSeed = 20240501u;
const QSize kDefaultPreviewSize(400, 100);

QString pathOf(const QVariant &value)
{
    if (value.userType() == QMetaType::QUrl)
        return value.toUrl().toLocalFile();
    if (value.userType() != QMetaType::QString)
        return QString();
    const QString text = value.toString();
    return text.startsWith(QLatin1String("file:///")) ? text.mid(7) : text;
}

// The bytes a file holds now, to put back if the other file of the pair cannot be written.
struct Previous
{
    bool existed = false;
    QByteArray bytes;
};

Previous previousOf(const QString &path)
{
    Previous previous;
    QFile file(path);
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
        previous.existed = true;
        previous.bytes = file.readAll();
    }
    return previous;
}

bool writeFile(const QString &path, const QByteArray &bytes, QString &error)
{
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failure here
    // leaves the old content in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("cannot write %1 (%2)").arg(path, file.errorString());
        return false;
    }
    return true;
}

void paintBackdrop(QImage &image)
{
    // Diagonal stripes of two colours, so blur, smudge and clone show what they do.
    for (int y = 0; y < image.height(); ++y) {
        // The cast needs a 32-bit format, which the ARGB32 preview image has. Sums x + y of 0 to 7
        // are grey and 8 to 15 blue, so the pattern repeats every 16 pixels.
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = (((x + y) / 8) % 2 == 0) ? qRgba(230, 230, 230, 255) : qRgba(40, 90, 160, 255);
    }
}

} // namespace

QImage renderPreview(const KvPreset &preset, TipFactory &tips, const QStringList &tipFolders, const QSize &size,
                     const std::shared_ptr<CachedTip> &tip)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    BrushParams params;
    preset.applyTo(params);
    // These settings come after applyTo so that they win over the preset's own values.
    params.color = QColor(0x20, 0x20, 0x20);
    params.radius = size.height() * 0.7;
    params.eraserMode = false;
    // Only a plain pixel brush with normal blending and no alpha lock shows up on an empty image;
    // the others need pixels to act on.
    const bool existing = preset.kind != QLatin1String("pixel") || preset.compositeOp != QLatin1String("normal")
                          || preset.preserveAlpha;
    if (existing)
        paintBackdrop(image);
    StrokeSettings settings;
    KvPreset shape = preset;
    // Works on the copy, so the caller's preset keeps its tip name.
    if (tip)
        shape.tip.shape = QStringLiteral("round"); // replaced below; nothing to look up
    brushStrokeSettings(params, &shape, tips, tipFolders, 1.0, preset.compositeOp == QLatin1String("erase"),
                        image.format(), kPreviewSeed, settings);
    if (tip) {
        settings.tipKind = TipKind::Cached;
        settings.cachedTip = tip;
    }
    settings.cloneOffset = QPoint(0, 8); // half a stripe period: the copy shows
    // Previews show the brush, not how much memory one stroke may take.
    settings.byteCap = qint64(64) * 1024 * 1024;
    Stroke stroke(&image, settings, QImage());
    const int steps = 96;
    auto point = [&](int i) {
        const double t = double(i) / steps;
        // For 400 x 100 the stroke starts at (20, 50), peaks at (110, 30) for step 24, dips to
        // (290, 70) for step 72 and ends at (380, 50).
        return QPointF(size.width() * (0.05 + 0.9 * t), size.height() * (0.5 - 0.2 * std::sin(2.0 * M_PI * t)));
    };
    auto pressure = [&](int i) { return 0.3 + 0.7 * std::sin(M_PI * double(i) / steps); };
    if (stroke.begin(point(0), pressure(0)) == Stroke::Status::Ok) {
        for (int i = 1; i <= steps; ++i) {
            if (stroke.moveTo(point(i), pressure(i)) != Stroke::Status::Ok)
                break;
        }
    }
    // Runs even when the loop stopped early, before the image is returned.
    stroke.flush(nullptr);
    return image;
}

QString CustomBrushBuilder::writablePath(const QVariant &value, const QString &suffix, const char *key,
                                         QString &error) const
{
    const QString raw = pathOf(value);
    // The suffix test is case-sensitive, so ".KPP" is refused for ".kpp".
    if (raw.isEmpty() || !raw.endsWith(suffix) || QDir::isRelativePath(raw)) {
        error = QStringLiteral("\"%1\" must be an absolute path ending in \"%2\"").arg(QLatin1String(key), suffix);
        return QString();
    }
    const QString path = QDir::cleanPath(raw);
    const QString painter = QFileInfo(m_painterFolder).canonicalFilePath();
    // The nearest folder that exists decides: links inside the painter folder may not lead out.
    QFileInfo existing(QFileInfo(path).absolutePath());
    // With /p existing and /p/new/sub missing, /p/new/sub/a.kpp climbs to /p. The root ends the
    // climb.
    while (!existing.exists() && existing.absoluteFilePath() != QLatin1String("/"))
        existing = QFileInfo(existing.absolutePath());
    const QString parent = existing.canonicalFilePath();
    // Both the resolved folder and the cleaned spelling must lie under the painter folder. The
    // added slash keeps /p2/x from passing as a child of /p.
    if (painter.isEmpty() || parent.isEmpty()
        || (parent != painter && !parent.startsWith(painter + QLatin1Char('/')))
        || !QDir::cleanPath(path).startsWith(QDir::cleanPath(m_painterFolder) + QLatin1Char('/'))) {
        error = QStringLiteral("\"%1\" %2 is not inside the painter folder").arg(QLatin1String(key), raw);
        return QString();
    }
    const QFileInfo target(path);
    // The check above covered only the folder, so a target that already exists is tested itself; a
    // directory named like the file is refused.
    if (target.exists() && (!target.isFile() || !insideFolder(path, m_painterFolder))) {
        error = QStringLiteral("\"%1\" %2 is not a file inside the painter folder").arg(QLatin1String(key), raw);
        return QString();
    }
    return path;
}

bool CustomBrushBuilder::build(const QVariantMap &params, TipFactory &tips, QString &error)
{
    const QString tipPath = QDir::cleanPath(pathOf(params.value(QStringLiteral("custom_brush"))));
    const QFileInfo tipInfo(tipPath);
    if (tipPath.isEmpty() || tipPath == QLatin1String(".") || !tipInfo.isFile()) {
        error = QStringLiteral("the tip \"custom_brush\" is not a readable file");
        return false;
    }
    const QString tipName = tipInfo.fileName();
    const QString tipFolder = QFileInfo(m_tipFolder).canonicalFilePath();
    // Presets name their tip by file name inside the tip folder, so it must sit right there.
    if (tipFolder.isEmpty() || QFileInfo(tipInfo.canonicalFilePath()).absolutePath() != tipFolder
        || !isBareTipName(tipName) || QFileInfo(tipInfo.canonicalFilePath()).fileName() != tipName) {
        error = QStringLiteral("the tip %1 is not a .png file in the brush-tip folder").arg(tipPath);
        return false;
    }
    const QString kpp = writablePath(params.value(QStringLiteral("custom_save_kpp")), QStringLiteral(".kpp"),
                                     "custom_save_kpp", error);
    if (kpp.isEmpty())
        return false;
    const QString png = writablePath(params.value(QStringLiteral("preview_file")), QStringLiteral(".png"),
                                     "preview_file", error);
    if (png.isEmpty())
        return false;
    if (kpp == png) {
        error = QStringLiteral("the preset and the preview are the same file");
        return false;
    }
    QSize size = params.value(QStringLiteral("preview_size")).toSize();
    if (!size.isValid() || size.isEmpty())
        size = kDefaultPreviewSize;
    // 2000 x 10 becomes 1024 x 16. A missing or empty size has already become the default.
    size = QSize(qBound(16, size.width(), 1024), qBound(16, size.height(), 1024));
    double spacing = 1.0;
    if (params.contains(QStringLiteral("spacing"))) {
        if (const std::optional<double> value = toNumber(params.value(QStringLiteral("spacing"))))
            spacing = qBound(0.02, *value, 10.0);
    }
    const std::optional<double> application = toNumber(params.value(QStringLiteral("brushApplication")));
    // Only a value of exactly 1 selects colour; a missing or different one means a mask tip.
    const bool color = application && *application == 1.0;

    QString tipError;
    const QImage tipImage = readTipImage(tipInfo.canonicalFilePath(), tipError);
    if (tipImage.isNull()) {
        error = QStringLiteral("the tip %1 %2").arg(tipPath, tipError);
        return false;
    }
    KvPreset built;
    built.name = QFileInfo(kpp).completeBaseName().left(200);
    built.kind = QStringLiteral("pixel");
    // The longer side sets the size: a 300 x 120 tip gives 200, a 5 x 5 tip gives 8.
    built.size = qBound(8, std::max(tipImage.width(), tipImage.height()), 200);
    built.spacing = spacing;
    built.tip.shape = QStringLiteral("image");
    built.tip.image = tipName;
    built.tip.colorMode = color ? QStringLiteral("color") : QStringLiteral("mask");
    const QByteArray presetBytes = writePreset(built);

    const std::shared_ptr<CachedTip> tip = CachedTip::fromImage(tipImage, color);
    // The folder list can be empty because the decoded tip is passed along.
    const QImage picture = renderPreview(built, tips, {}, size, tip);
    QByteArray pngBytes;
    {
        // Encoding goes to memory first, so a failure here happens before the disk is changed.
        QBuffer buffer(&pngBytes);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.save(&buffer, "PNG")) {
            error = QStringLiteral("cannot encode the preview");
            return false;
        }
    }

    // mkpath also succeeds for folders that exist. It must come before the writes, since QSaveFile
    // does not create folders.
    if (!QDir().mkpath(QFileInfo(kpp).absolutePath()) || !QDir().mkpath(QFileInfo(png).absolutePath())) {
        error = QStringLiteral("cannot create the folders of %1 and %2").arg(kpp, png);
        return false;
    }
    // Must be read before the next write replaces the content.
    const Previous previousPreset = previousOf(kpp);
    if (!writeFile(kpp, presetBytes, error))
        return false;
    if (!writeFile(png, pngBytes, error)) {
        // Both or neither: the preset goes back to what it was.
        QString ignored;
        // The rollback reports into its own string, so the caller still gets the reason the
        // preview failed.
        if (previousPreset.existed)
            writeFile(kpp, previousPreset.bytes, ignored);
        else
            QFile::remove(kpp);
        return false;
    }
    // Results are set only once both files are written; a failed build leaves the earlier values.
    presetPath = kpp;
    previewPath = png;
    preset = built;
    preview = picture;
    return true;
}

} // namespace kvp
