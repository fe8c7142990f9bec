// Writes the shipped brush presets from the preset table with the engine's own
// writer, re-reads each, checks them against the program's brush catalogue and
// renders the catalogue's preview pictures. With --check it loads and paints
// every preset the program names.

#include <kvpainter/kvpainter.h>
#include <kvpainter/testing/KvTestHooks.h>

#include <QApplication>
#include <QColor>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {

// Upper bound for a JSON input, 4194304 bytes. readJson tests it for the preset table and the
// catalogue alike, before the file is read into memory.
constexpr qint64 kMaxTableBytes = 4 * 1024 * 1024;
const QSize kPreviewSize(400, 100);

// The presets the program's tools and cursor code load by path.
const QStringList kToolPaths = {QStringLiteral("presets/1.2.2.Basic_1.kpp"),
                                QStringLiteral("presets/1.13.2.Adjust_Dodge.kpp"),
                                QStringLiteral("presets/1.20.1.finger_pressure_blender_blur.kpp"),
                                QStringLiteral("presets/1.21.clone_tool.kpp"),
                                QStringLiteral("defaultpresets/filter.kpp"),
                                QStringLiteral("presets/1.8.1.Marker_Chisel_Smooth.kpp")};

// Only prints. The caller still has to return false or an exit code itself, so a new error path
// needs both.
void fail(const QString &message)
{
    std::fprintf(stderr, "kvpainter_presetgen: %s\n", qPrintable(message));
}

// Assigns `out` only on success, so a caller's object stays as it was when the file is unreadable,
// too large, malformed or has something other than an object at the top.
bool readJson(const QString &path, QJsonObject &out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTableBytes) {
        fail(QStringLiteral("cannot read %1").arg(path));
        return false;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        fail(QStringLiteral("%1 is not a JSON object (%2)").arg(path, error.errorString()));
        return false;
    }
    out = document.object();
    return true;
}

// The name becomes part of a file path, so only ASCII letters, digits, `_`, `.` and `-` pass, up
// to 160 characters with the suffix included. That rules out slashes and spaces; ".." is refused
// separately because the pattern allows dots. "1.2.2.Basic_1.kpp" passes with ".kpp", while
// "a/b.kpp", "a..kpp" and an empty name do not. The suffix test is case-sensitive.
bool bareName(const QString &name, const char *suffix)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_.-]{1,160}$"));
    return pattern.match(name).hasMatch() && !name.contains(QLatin1String("..")) && name.endsWith(QLatin1String(suffix));
}

// Overlays `over` on a copy of `base` and recurses where both hold an object under the same key.
// With base {"tip": {"count": 4, "density": 0.5}} and over {"tip": {"count": 8}}, the result keeps
// density 0.5 and takes count 8. Arrays and plain values are replaced whole.
QJsonObject merged(QJsonObject base, const QJsonObject &over)
{
    for (auto it = over.begin(); it != over.end(); ++it) {
        if (it.value().isObject() && base.value(it.key()).isObject())
            base.insert(it.key(), merged(base.value(it.key()).toObject(), it.value().toObject()));
        else
            base.insert(it.key(), it.value());
    }
    return base;
}

// The ranges the reader would clamp: in the table they are mistakes.
QString rangeProblem(const QJsonObject &preset)
{
    // A missing section reads as an empty object, and absent keys pass the tests below, so a
    // preset may leave out either section.
    const QJsonObject tip = preset.value(QLatin1String("tip")).toObject();
    const QJsonObject dynamics = preset.value(QLatin1String("dynamics")).toObject();
    // Both bounds are allowed, and a value that is present but not a number counts as outside. For
    // density, 0 and 1 pass; 1.01 and the string "1" do not.
    auto outside = [](const QJsonObject &object, const char *key, double low, double high) {
        const QJsonValue value = object.value(QLatin1String(key));
        return !value.isUndefined() && (!value.isDouble() || value.toDouble() < low || value.toDouble() > high);
    };
    // An image that is not a string reads as an empty string, which bareName refuses.
    if (tip.contains(QLatin1String("image")) && !bareName(tip.value(QLatin1String("image")).toString(), ".png"))
        return QStringLiteral("tip image is not a bare .png file name");
    const QJsonValue count = tip.value(QLatin1String("count"));
    // JSON numbers are doubles, so wholeness needs its own test: 12.5 lies within 1 to 256, but
    // its floor is 12. The range test runs first and catches values that are not numbers.
    if (!count.isUndefined() && (outside(tip, "count", 1, 256) || std::floor(count.toDouble()) != count.toDouble()))
        return QStringLiteral("tip count is not a whole number from 1 to 256");
    if (outside(tip, "density", 0, 1))
        return QStringLiteral("tip density is not from 0 to 1");
    if (outside(tip, "innerRatio", 0, 1))
        return QStringLiteral("tip innerRatio is not from 0 to 1");
    if (outside(dynamics, "sizeJitter", 0, 1) || outside(dynamics, "opacityJitter", 0, 1))
        return QStringLiteral("a size or opacity jitter is not from 0 to 1");
    if (outside(dynamics, "angleJitter", 0, 360))
        return QStringLiteral("angleJitter is not from 0 to 360");
    if (outside(dynamics, "scatter", 0, 10))
        return QStringLiteral("scatter is not from 0 to 10");
    // An empty string means no problem was found; generate tests for that.
    return QString();
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failed or short write
// leaves an existing file at `path` untouched. A folder that could not be made shows up as a
// failed open.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        fail(QStringLiteral("cannot write %1").arg(path));
        return false;
    }
    return true;
}

// `groups` maps a group name to its folder and default values; `presets` maps a .kpp file name to
// its entry, which refers to a group by name.
struct Table
{
    QJsonObject groups;
    QJsonObject presets;
    // Looks up the file's group, then that group's folder. An unknown file or group gives an empty
    // string instead of an error, so generate checks the group before it builds a path from the
    // answer.
    QString folderOf(const QString &file) const
    {
        const QString group = presets.value(file).toObject().value(QLatin1String("group")).toString();
        return groups.value(group).toObject().value(QLatin1String("folder")).toString();
    }
};

// Checks the header and the groups only; the single entries are checked later, in generate.
// `table` is already filled when a bad folder makes this return false, so its contents must not be
// used then.
bool readTable(const QString &path, Table &table)
{
    QJsonObject root;
    if (!readJson(path, root))
        return false;
    // A missing version reads as 0 and is refused like a wrong one.
    if (root.value(QLatin1String("format")).toString() != QLatin1String("kvpainter-preset-table")
        || root.value(QLatin1String("version")).toInt() != 1) {
        fail(QStringLiteral("%1 is not a preset table of version 1").arg(path));
        return false;
    }
    table.groups = root.value(QLatin1String("groups")).toObject();
    table.presets = root.value(QLatin1String("presets")).toObject();
    for (auto it = table.groups.begin(); it != table.groups.end(); ++it) {
        const QString folder = it.value().toObject().value(QLatin1String("folder")).toString();
        // The folder goes into the output path and must match what CatalogueEntry::relative() can
        // answer, which is one of these same two names.
        if (folder != QLatin1String("presets") && folder != QLatin1String("defaultpresets")) {
            fail(QStringLiteral("group %1: folder must be \"presets\" or \"defaultpresets\"").arg(it.key()));
            return false;
        }
    }
    return true;
}

// Every table entry as the engine writes it, re-read; answers false naming the first bad entry.
bool generate(const Table &table, const QString &out)
{
    // Entries are written one at a time in key order, so when one fails, the files of the entries
    // before it have already been replaced.
    for (auto it = table.presets.begin(); it != table.presets.end(); ++it) {
        const QString file = it.key();
        const QJsonObject entry = it.value().toObject();
        const QString group = entry.value(QLatin1String("group")).toString();
        if (!bareName(file, ".kpp")) {
            fail(QStringLiteral("entry %1: not a bare .kpp file name").arg(file));
            return false;
        }
        // Without a known group folderOf would answer an empty string and the output path would
        // lose its folder.
        if (!table.groups.contains(group)) {
            fail(QStringLiteral("entry %1: unknown group \"%2\"").arg(file, group));
            return false;
        }
        // The icon is optional, but when given it must be bare: renderPreviews later joins it to
        // the preview folder without testing it again.
        const QString icon = entry.value(QLatin1String("icon")).toString();
        if (!icon.isEmpty() && !bareName(icon, ".png")) {
            fail(QStringLiteral("entry %1: icon is not a bare .png file name").arg(file));
            return false;
        }
        // The group's values are the defaults and the entry's own values win. The range check
        // comes after the merge, so it covers a bad default as well.
        QJsonObject values = merged(table.groups.value(group).toObject().value(QLatin1String("values")).toObject(),
                                    entry.value(QLatin1String("values")).toObject());
        const QString problem = rangeProblem(values);
        if (!problem.isEmpty()) {
            fail(QStringLiteral("entry %1: %2").arg(file, problem));
            return false;
        }
        // Set after the merge, so that neither a group nor an entry can override the format or
        // version of the written preset.
        values.insert(QStringLiteral("format"), QStringLiteral("kvpainter-preset"));
        values.insert(QStringLiteral("version"), 1);
        // The fallback name is the file name without its last suffix and its leading number:
        // "1.2.2.Basic_1.kpp" becomes "1.2.2.Basic_1", then "Basic_1". completeBaseName is needed
        // because the names contain further dots. A name from the entry or its group is kept.
        if (!values.contains(QLatin1String("name"))) {
            QString name = QFileInfo(file).completeBaseName();
            name.remove(QRegularExpression(QStringLiteral("^[0-9.]+")));
            values.insert(QStringLiteral("name"), name);
        }
        QByteArray bytes;
        QString error;
        if (!kvpainter_rewritePreset(QJsonDocument(values).toJson(), QFileInfo(file).completeBaseName(), bytes, error)) {
            fail(QStringLiteral("entry %1: %2").arg(file, error));
            return false;
        }
        const QString path = out + QLatin1Char('/') + table.folderOf(file) + QLatin1Char('/') + file;
        if (!writeBytes(path, bytes))
            return false;
        // Re-read: what was written must read back as the same preset.
        QFile written(path);
        QByteArray again;
        // The bytes on disk go through the engine's writer a second time and must come out
        // identical. This catches a file the engine will not accept as well as a value that
        // changes on each rewrite.
        if (!written.open(QIODevice::ReadOnly)
            || !kvpainter_rewritePreset(written.readAll(), QFileInfo(file).completeBaseName(), again, error)
            || again != bytes) {
            fail(QStringLiteral("entry %1: %2 does not read back as written %3").arg(file, path, error));
            return false;
        }
    }
    return true;
}

// One preset of the catalogue together with its icon; `group` is the key of the catalogue item
// that lists them.
struct CatalogueEntry
{
    QString group;
    QString kpp;
    QString icon;
    QString relative() const
    {
        // Only the group "effect" lives in the second folder: its "filter.kpp" becomes
        // "defaultpresets/filter.kpp", and a file of another group goes under "presets/".
        return (group == QLatin1String("effect") ? QStringLiteral("defaultpresets/") : QStringLiteral("presets/")) + kpp;
    }
};

// Flattens the catalogue into one entry per preset, appended to whatever `entries` already holds.
// A catalogue without "items" adds nothing and still succeeds.
bool readCatalogue(const QString &path, QVector<CatalogueEntry> &entries)
{
    QJsonObject root;
    if (!readJson(path, root))
        return false;
    const QJsonObject items = root.value(QLatin1String("items")).toObject();
    for (auto it = items.begin(); it != items.end(); ++it) {
        const QJsonArray kpps = it.value().toObject().value(QLatin1String("kpp")).toArray();
        const QJsonArray icons = it.value().toObject().value(QLatin1String("icon")).toArray();
        // The two arrays are parallel and "kpp" sets the count. Where "icon" is shorter, at(i) is
        // undefined and reads as an empty string, so the preset stays in the list but gets no
        // preview; surplus icons are ignored.
        for (int i = 0; i < kpps.size(); ++i)
            entries.append({it.key(), kpps.at(i).toString(), icons.at(i).toString()});
    }
    return true;
}

// Goes on after a mismatch so that one run reports them all. An empty catalogue passes.
bool checkCatalogueCovered(const Table &table, const QVector<CatalogueEntry> &entries)
{
    bool ok = true;
    for (const CatalogueEntry &entry : entries) {
        // The preset must exist in the table and also sit in the folder where the catalogue looks.
        // The slash in the second test makes it compare the whole folder name.
        if (!table.presets.contains(entry.kpp)) {
            fail(QStringLiteral("catalogue group %1 names %2, which has no entry in the preset table").arg(entry.group, entry.kpp));
            ok = false;
        } else if (!entry.relative().startsWith(table.folderOf(entry.kpp) + QLatin1Char('/'))) {
            fail(QStringLiteral("catalogue group %1 looks for %2, the table puts it in %3/")
                     .arg(entry.group, entry.relative(), table.folderOf(entry.kpp)));
            ok = false;
        }
    }
    return ok;
}

// Reads the presets from `share`, so generate must have written them there first.
bool renderPreviews(const Table &table, const QVector<CatalogueEntry> &entries, const QString &share,
                    const QString &previews)
{
    QMap<QString, QString> pictures; // icon -> preset path
    for (auto it = table.presets.begin(); it != table.presets.end(); ++it) {
        const QString icon = it.value().toObject().value(QLatin1String("icon")).toString();
        if (!icon.isEmpty())
            pictures.insert(icon, share + QLatin1Char('/') + table.folderOf(it.key()) + QLatin1Char('/') + it.key());
    }
    for (const CatalogueEntry &entry : entries) {
        // Runs after the table's icons, so where both name the same icon, the catalogue's preset
        // replaces the table's and each picture is rendered once. Entries without a usable icon
        // are skipped.
        if (bareName(entry.icon, ".png"))
            pictures.insert(entry.icon, share + QLatin1Char('/') + entry.relative());
    }
    QDir().mkpath(previews);
    for (auto it = pictures.begin(); it != pictures.end(); ++it) {
        QString error;
        // The tip images are read from the same share folder. generate writes only presets, so
        // presets with image tips depend on that folder being filled beforehand.
        const QImage picture = kvpainter_renderPreview(it.value(), kPreviewSize, share + QStringLiteral("/kvpainter/tips"), error);
        if (picture.isNull() || !picture.save(previews + QLatin1Char('/') + it.key(), "PNG")) {
            fail(QStringLiteral("cannot render the preview %1 of %2 %3").arg(it.key(), it.value(), error));
            return false;
        }
    }
    return true;
}

// The brush panel finds each catalogue entry's preview under its group's
// folder of the skin: the rendered pictures are laid out there as well.
bool layOutCataloguePreviews(const QVector<CatalogueEntry> &entries, const QString &previews,
                             const QString &folder)
{
    for (const CatalogueEntry &entry : entries) {
        // The same test as in renderPreviews, so each picture copied here is one that was rendered
        // there.
        if (!bareName(entry.icon, ".png"))
            continue;
        // Adding ".png" lets bareName check the group's characters, which keeps slashes and ".."
        // out of the folder name. The leading dot needs its own test, since ".x.png" would pass
        // bareName.
        if (!bareName(entry.group + QStringLiteral(".png"), ".png") || entry.group.startsWith(QLatin1Char('.'))) {
            fail(QStringLiteral("catalogue group %1 cannot name a folder").arg(entry.group));
            return false;
        }
        const QString groupFolder = folder + QLatin1Char('/') + entry.group;
        const QString target = groupFolder + QLatin1Char('/') + entry.icon;
        QDir().mkpath(groupFolder);
        // QFile::copy does not overwrite, so a picture from an earlier run has to go first. There
        // may be none, so the result is not tested.
        QFile::remove(target);
        if (!QFile::copy(previews + QLatin1Char('/') + entry.icon, target)) {
            fail(QStringLiteral("cannot lay out the preview %1 of group %2").arg(entry.icon, entry.group));
            return false;
        }
    }
    return true;
}

// A stand-in image layer for painting the presets.
class CheckTarget : public QGraphicsObject, public IKvPaintTarget
{
public:
    explicit CheckTarget(const QImage &pixels) : image(pixels) {}
    QImage image;
    QRectF boundingRect() const override { return QRectF(image.rect()); }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}
    QGraphicsObject *paintTargetItem() override { return this; }
    // Hands out the member itself, not a copy, so checkPreset can see what a stroke changed by
    // looking at `image` afterwards.
    QImage *paintTargetImage() override { return &image; }
    // The identity, and the item is never moved in its scene, so scene positions in sceneMouse
    // equal image pixels.
    QTransform paintTargetImageToItem() override { return QTransform(); }
    void paintTargetChanged(const QRect &) override {}
    void paintTargetStrokeDone(KvStrokeRecord &&) override {}
    void paintTargetDetached() override {}
};

// Passes a made-up mouse event straight to the controller, without a view or the scene's own event
// delivery.
void sceneMouse(IKvControllerApi &c, QEvent::Type type, const QPointF &at, Qt::KeyboardModifiers modifiers = {})
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(at);
    event.setButton(Qt::LeftButton);
    // buttons() lists what is still held, which is nothing once the left button is released;
    // button() still names the one that was let go.
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton));
    event.setModifiers(modifiers);
    c.handleInputEvent(nullptr, &event);
}

// The same picture on each run, so results can be repeated. It varies in both directions, because
// blurring or cloning a flat area would change nothing and look like a failure.
QImage checkImage()
{
    QImage image(256, 256, QImage::Format_ARGB32);
    quint32 state = 99;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The unsigned arithmetic wraps at 32 bits as intended. Red comes from bits 8 to 15 of
            // the state; green is a ramp that wraps after x = 85 (255, then 258 & 255 = 2), and
            // blue one that wraps after y = 51.
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, qRgba((state >> 8) & 255, (x * 3) & 255, (y * 5) & 255, 255));
        }
    return image;
}

// Loads and paints one preset; false with a reason when it does not load or paints outside its dabs.
bool checkPreset(const QString &path, QString &reason)
{
    // Gives the controller an empty folder of its own, removed on return, so nothing carries over
    // from one preset to the next.
    QTemporaryDir painter;
    IKvControllerApi *c = create_kvcontroller_ex(painter.path(), QString());
    c->loadResources();
    QGraphicsScene scene;
    auto *target = new CheckTarget(checkImage());
    // The scene now owns the target and deletes it at the end of this function, so it must not be
    // deleted here and can still be read after the controller is released.
    scene.addItem(target);
    // QImage copies on write, so this keeps the pixels from before the stroke.
    const QImage before = target->image;
    bool ok = c->attachTarget(target);
    c->brushCommand({{QStringLiteral("kpp_file"), path}}, 1, QStringLiteral("load_kpp"));
    const QVariantMap params = c->getBrushParams();
    // Whether the load worked is judged by the file the controller reports as current. The path is
    // cleaned for the comparison, so a doubled slash in the share folder does not count as a
    // failure.
    if (!ok || params.value(QStringLiteral("current_kpp_file")).toString() != QDir::cleanPath(path)) {
        reason = QStringLiteral("does not load");
        c->release();
        return false;
    }
    // A colour every blend mode changes something with (black dodges nothing).
    c->brushCommand({{QStringLiteral("color"), QColor(0xc0, 0x80, 0x40)}}, 0, QStringLiteral("set"));
    // A clone brush needs a source point, so an Alt click at 40,40 comes before the stroke, away
    // from where the stroke begins.
    if (params.value(QStringLiteral("paintopid")).toString() == QLatin1String("clone")) {
        sceneMouse(*c, QEvent::GraphicsSceneMousePress, {40, 40}, Qt::AltModifier);
        sceneMouse(*c, QEvent::GraphicsSceneMouseRelease, {40, 40}, Qt::AltModifier);
    }
    // The stroke takes 24 moves, from x = 75 to 190 in steps of 5, on a sine between y = 108 and
    // 148. This leaves room to the image edges on all sides.
    sceneMouse(*c, QEvent::GraphicsSceneMousePress, {70, 128});
    for (int x = 75; x <= 190; x += 5)
        sceneMouse(*c, QEvent::GraphicsSceneMouseMove, {double(x), 128 + 20 * std::sin(x / 20.0)});
    sceneMouse(*c, QEvent::GraphicsSceneMouseRelease, {190, 128});
    // Must be read before release(), since the controller is gone afterwards.
    const QRect dabs = kvpainter_strokeStats(c).dabBounds;
    c->release();
    int changed = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            if (target->image.pixel(x, y) == before.pixel(x, y))
                continue;
            // `dabs` is one rectangle around the whole stroke, so this finds stray changes beyond
            // it but not between single dabs inside it.
            if (!dabs.contains(x, y)) {
                reason = QStringLiteral("changed pixel %1,%2 outside its dabs").arg(x).arg(y);
                return false;
            }
            ++changed;
        }
    // A preset that loads but leaves the picture as it was counts as broken.
    if (changed == 0) {
        reason = QStringLiteral("painted nothing");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    // "offscreen" lets the tool run without a display, and a value already set in the environment
    // wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes and checks the shipped brush presets."));
    parser.addHelpOption();
    const QCommandLineOption tableOption(QStringLiteral("table"), QStringLiteral("Preset table."), QStringLiteral("file"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Share folder to write into."), QStringLiteral("folder"));
    const QCommandLineOption catalogueOption(QStringLiteral("catalog"), QStringLiteral("The program's brush catalogue."), QStringLiteral("file"));
    const QCommandLineOption previewsOption(QStringLiteral("previews"), QStringLiteral("Folder for the preview pictures."), QStringLiteral("folder"));
    const QCommandLineOption cataloguePreviewsOption(QStringLiteral("catalog-previews"),
                                                     QStringLiteral("Folder for the catalogue's previews, one folder per group."),
                                                     QStringLiteral("folder"));
    const QCommandLineOption checkOption(QStringLiteral("check"), QStringLiteral("Load and paint every preset the program names."));
    const QCommandLineOption shareOption(QStringLiteral("share"), QStringLiteral("Share folder to check."), QStringLiteral("folder"));
    parser.addOptions({tableOption, outOption, catalogueOption, previewsOption, cataloguePreviewsOption, checkOption,
                       shareOption});
    // Handles --help and unknown options itself by ending the program.
    parser.process(app);

    // Both inputs are optional at this point. Without --catalog the list stays empty, so the
    // coverage check passes and the previews come from the table's icons alone.
    QVector<CatalogueEntry> catalogue;
    if (parser.isSet(catalogueOption) && !readCatalogue(parser.value(catalogueOption), catalogue))
        return 1;
    Table table;
    if (parser.isSet(tableOption) && !readTable(parser.value(tableOption), table))
        return 1;

    // Check mode only reads the share folder and returns before anything is generated. It works
    // without a table or catalogue, and then covers just the tool presets.
    if (parser.isSet(checkOption)) {
        const QString share = parser.isSet(shareOption) ? parser.value(shareOption)
                                                         : QCoreApplication::applicationDirPath() + QStringLiteral("/share");
        QStringList paths = kToolPaths;
        for (const CatalogueEntry &entry : catalogue)
            paths.append(entry.relative());
        for (auto it = table.presets.begin(); it != table.presets.end(); ++it)
            paths.append(table.folderOf(it.key()) + QLatin1Char('/') + it.key());
        // The same preset can be named by the tools, the catalogue and the table; each path is
        // checked and counted once.
        paths.removeDuplicates();
        int failures = 0;
        for (const QString &relative : paths) {
            const QString path = share + QLatin1Char('/') + relative;
            QString reason;
            QFile file(path);
            QByteArray ignored;
            if (!file.open(QIODevice::ReadOnly)) {
                reason = QStringLiteral("is missing");
            } else if (!kvpainter_rewritePreset(file.readAll(), QFileInfo(path).completeBaseName(), ignored, reason)) {
                // The prefix also keeps `reason` from being empty, which matters because an empty
                // reason is what marks a preset as passed below.
                reason = QStringLiteral("is not valid: ") + reason;
            } else {
                // The result can be ignored because checkPreset sets `reason` on each path that
                // returns false.
                checkPreset(path, reason);
            }
            std::printf("%s %s%s%s\n", reason.isEmpty() ? "ok  " : "FAIL", qPrintable(relative),
                        reason.isEmpty() ? "" : ": ", qPrintable(reason));
            failures += reason.isEmpty() ? 0 : 1;
        }
        std::printf("%d presets checked, %d failed\n", int(paths.size()), failures);
        return failures == 0 ? 0 : 1;
    }

    // Exit code 2 stands for wrong usage, 1 for a failed step.
    if (!parser.isSet(tableOption) || !parser.isSet(outOption)) {
        fail(QStringLiteral("needs --table and --out (or --check)"));
        return 2;
    }
    // This and the tool preset check below come before generate, so a mismatch stops the run
    // before any file is written.
    if (!checkCatalogueCovered(table, catalogue))
        return 1;
    for (const QString &tool : kToolPaths) {
        const QString file = QFileInfo(tool).fileName();
        // For "defaultpresets/filter.kpp" the table must have an entry "filter.kpp" whose group's
        // folder is "defaultpresets"; the right name in the other folder is refused too.
        if (!table.presets.contains(file) || !tool.startsWith(table.folderOf(file) + QLatin1Char('/'))) {
            fail(QStringLiteral("the tool preset %1 has no entry in the preset table").arg(tool));
            return 1;
        }
    }
    const QString out = parser.value(outOption);
    if (!generate(table, out))
        return 1;
    // The folder just written serves as the share folder, so the pictures show the new presets.
    if (parser.isSet(previewsOption) && !renderPreviews(table, catalogue, out, parser.value(previewsOption)))
        return 1;
    if (parser.isSet(cataloguePreviewsOption)) {
        // The pictures are copied from the --previews folder, so that step has to be part of the
        // same run.
        if (!parser.isSet(previewsOption)) {
            fail(QStringLiteral("--catalog-previews needs --previews"));
            return 2;
        }
        if (!layOutCataloguePreviews(catalogue, parser.value(previewsOption), parser.value(cataloguePreviewsOption)))
            return 1;
    }
    return 0;
}
