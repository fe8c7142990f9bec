// material-probe: walks the online material library's engine without a panel
// and prints every update it publishes.
//
//   material-probe [--offline] [--class sticker] [--search cat]
//
// It reads the cache files, switches to the class, selects it and its first
// category, scrolls one page on, searches, leaves the search, likes the first
// item and waits for the thumbnails; then it stops the engine and lists the
// class's folder under the data folder (cache files and thumbnails). With
// VMC_FAKE_BACKEND_STATE set it also prints the material requests the fake
// back end recorded during the walk. --offline runs with an installation
// setting of offline mode (cache files are then written plain).

#include "materials/ZoMaterialManage.h"
#include "net/update/FileDownloadController.h"
#include "util/KVAppSetting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// One buffered stream shared by main and the signal handlers, so their lines stay in order; the
// update handlers flush it to show progress during the waits.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Runs events until done() holds or ms pass; then a short quiet spell so that
// the replies of the step are all printed.
bool waitFor(const std::function<bool()> &done, int ms = 8000)
{
    // Events must be processed here because the engine's replies reach this thread as queued
    // signals. The condition is tested first, so one that already holds costs only the quiet
    // spell.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked again, since the quiet spell may have changed the state; false means the step timed
    // out.
    return done();
}

QString rowText(const QJsonValue &value)
{
    const QJsonObject row = value.toObject();
    // Rows can be empty objects, which print as "{}".
    if (row.isEmpty())
        return QStringLiteral("{}");
    QStringList parts;
    for (const char *key : {"catagoryId", "id", "name", "sname", "file", "likeCount"}) {
        // Going through QVariant prints numeric and text values alike; keys the row lacks are left
        // out.
        if (row.contains(QLatin1String(key)))
            parts << QStringLiteral("%1=%2").arg(QLatin1String(key), row.value(QLatin1String(key)).toVariant().toString());
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Each step notes a counter, calls the engine and processes events until the counter moves. A step
// that times out does not end the walk; only an unknown class id does, with exit code 1.
int main(int argc, char **argv)
{
    // Must be set before the application object is created, which loads the platform plug-in;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("tarnwick"));
    const QStringList args = app.arguments();
    const bool offline = args.contains(QStringLiteral("--offline"));
    const int classAt = args.indexOf(QStringLiteral("--class"));
    // Index 0 is the program's own name, so a real option is at 1 or later and -1 means it is
    // absent. An option given last without a value yields an empty string, not the default.
    const QString className = classAt > 0 ? args.value(classAt + 1) : QStringLiteral("sticker");
    const int searchAt = args.indexOf(QStringLiteral("--search"));
    const QString searchKey = searchAt > 0 ? args.value(searchAt + 1) : QStringLiteral("cat");

    // Lives until main returns and then deletes the folder, so the offline setting file exists for
    // the whole walk.
    QTemporaryDir install;
    if (offline) {
        QDir().mkpath(install.filePath(QStringLiteral("setting")));
        QFile ini(install.filePath(QStringLiteral("setting/setting.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[KVSetting]\nOnlineMode=false\n");
        // Closed first so that the text is on disk, and the folder is set before the settings
        // object is first asked for below.
        ini.close();
        CKVAppSetting::setInstallationFolder(install.path());
    }
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    // A token already in the settings is kept; the temporary one only fills a gap.
    if (setting->getUserToken().isEmpty())
        setting->setTempToken(QStringLiteral("material-probe"));
    const QString stateLog = qEnvironmentVariable("VMC_FAKE_BACKEND_STATE") + QStringLiteral("/requests.log");
    // The log's length before the walk (0 when there is no file); reading starts there later, so
    // requests of earlier runs are not printed.
    const qint64 logStart = QFileInfo(stateLog).size();
    out() << "back end " << setting->getBackEndUrl() << (setting->isOnlineMode() ? ", online" : ", offline") << '\n';

    // The engine gets only a raw pointer. This shared pointer is declared before it and therefore
    // outlives it.
    const std::shared_ptr<FileDownloadController> downloads = FileDownloadController::GetInstance();
    CZoMaterialManage manage;
    manage.setDownloadController(downloads.get());
    out() << "data folder " << manage.dataFolder() << '\n';
    int updates = 0;
    int itemUpdates = 0;
    int properties = 0;
    QObject::connect(&manage, &CZoMaterialManage::notifyUpdateMaterialModel,
                     [&](const QString &type, const QString &model, const QString &update, int index, const QJsonArray &rows) {
                         ++updates;
                         // Only item updates with rows count, so category updates and cleared
                         // lists do not end the waits for a page.
                         if (model == QLatin1String("item") && !rows.isEmpty())
                             ++itemUpdates;
                         int filled = 0;
                         for (const QJsonValue &row : rows)
                             filled += row.toObject().isEmpty() ? 0 : 1;
                         out() << "  update " << type << ' ' << model << ' ' << update << " index " << index << ": "
                               << rows.size() << " rows (" << filled << " filled)";
                         // A "modify" carries just the changed rows, so its first is at 0;
                         // otherwise index points into the list. An index out of range gives an
                         // undefined value, printed as "{}".
                         if (!rows.isEmpty())
                             out() << ", first " << rowText(rows.at(update == QLatin1String("modify") ? 0 : index));
                         out() << '\n';
                         out().flush();
                     });
    QObject::connect(&manage, &CZoMaterialManage::notifyUpdateMaterialModelProperty,
                     [&](const QString &type, const QString &id, const QString &key, const QString &, int value) {
                         ++properties;
                         out() << "  property " << type << ' ' << id << ' ' << key << " = " << value << '\n';
                         out().flush();
                     });
    QObject::connect(&manage, &CZoMaterialManage::notifyShowWarning, [](const QString &, const QString &text) {
        out() << "  warning: " << text << '\n';
    });
    bool loaded = false;
    // Connected before the thread is started, or the signal could be missed and the wait would run
    // to its limit.
    QObject::connect(&manage, &CZoMaterialManage::cacheFilesLoaded, [&loaded] { loaded = true; });

    out() << "read the cache files\n";
    manage.wakeOrStart();
    waitFor([&] { return loaded; });
    out() << "switch to " << className << '\n';
    manage.switchManage(className);
    waitFor([&] { return manage.getClassIdByType(className) != -1; });
    const int classId = manage.getClassIdByType(className);
    out() << "class id " << classId << '\n';
    if (classId == -1) {
        // The thread has to end before the engine object is destroyed on return.
        manage.stopManage();
        return 1;
    }
    out() << "select the class\n";
    // Noted before the call, because the engine may publish cached rows while the call is still
    // running.
    int before = updates;
    manage.selectMaterialClass(QStringLiteral("0"), classId, false);
    waitFor([&] { return updates > before; });
    // A missing level yields an empty object or array, so without a category list the id becomes
    // 0.
    const QJsonArray catagories =
        manage.cachedList(className).value(QStringLiteral("classlist")).toObject().value(QStringLiteral("catagorylist")).toArray();
    const int catagoryId = catagories.at(0).toObject().value(QStringLiteral("catagoryId")).toInt();
    out() << "select category " << catagoryId << ", items 0 to 11\n";
    before = itemUpdates;
    manage.selectMaterialList(QStringLiteral("0"), classId, catagoryId, 0, 0, 12);
    // Rows must have been published and items stored in the cached catalogue, from which the like
    // step later takes its id.
    waitFor([&] { return itemUpdates > before && manage.getCachedItemCount(className, catagoryId) > 0; });
    out() << "scroll to items 12 to 23\n";
    before = itemUpdates;
    manage.addViewPosMessage(QStringLiteral("0"), classId, catagoryId, 0, 12, 12);
    waitFor([&] { return itemUpdates > before; });
    out() << "scroll back to items 0 to 11 (answered: no request)\n";
    manage.addViewPosMessage(QStringLiteral("0"), classId, catagoryId, 0, 0, 12);
    // No reply is expected, so there is nothing to wait on: the condition never holds and the step
    // takes 700 ms plus the quiet spell, about one second.
    waitFor([] { return false; }, 700);
    out() << "search \"" << searchKey << "\"\n";
    before = itemUpdates;
    manage.searchMaterialList(QStringLiteral("0"), classId, searchKey, 0, 10);
    waitFor([&] { return itemUpdates > before; });
    out() << "leave the search\n";
    manage.searchMaterialList(QStringLiteral("0"), classId, QString(), 0, 10);
    manage.selectMaterialList(QStringLiteral("0"), classId, catagoryId, 0, 0, 12);
    waitFor([] { return false; }, 500);
    // Fetched anew because cachedList() returns a copy; the array read before the item pages
    // arrived does not show them.
    const QJsonArray items = manage.cachedList(className)
                                 .value(QStringLiteral("classlist")).toObject().value(QStringLiteral("catagorylist")).toArray()
                                 .at(0).toObject().value(QStringLiteral("itemlist")).toArray();
    const QString firstId = items.at(0).toObject().value(QStringLiteral("id")).toString();
    if (!firstId.isEmpty()) {
        out() << "like " << firstId << '\n';
        const int was = properties;
        manage.addMessage(className, QStringLiteral("like"), firstId, QString(), 1);
        waitFor([&] { return properties > was; });
    }
    const QString folder = manage.dataFolder() + className + QLatin1Char('/');
    out() << "wait for the thumbnails\n";
    // 24 is the two pages of 12 requested above. Thumbnails left by an earlier run count too, and
    // with fewer the walk goes on after ten seconds.
    waitFor([&] { return QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files).size() >= 24; }, 10000);
    // Stopped before the folder is listed, since stopping writes the queued cache files.
    manage.stopManage();

    out() << "files in " << folder << '\n';
    int thumbnails = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &info : files) {
        if (info.suffix() == QLatin1String("png")) {
            ++thumbnails;
            continue;
        }
        QFile file(info.absoluteFilePath());
        QByteArray head;
        if (file.open(QIODevice::ReadOnly))
            head = file.read(16);
        // A plain cache file holds a JSON object, so its first character after white space is "{";
        // 16 bytes are enough to see it.
        const bool plain = head.trimmed().startsWith('{');
        out() << "  " << info.fileName() << ' ' << info.size() << " bytes, " << (plain ? "plain JSON" : "enciphered")
              << '\n';
    }
    out() << "  " << thumbnails << " thumbnails (*.png)\n";
    QFile log(stateLog);
    if (log.open(QIODevice::ReadOnly) && log.seek(logStart)) {
        out() << "material requests the back end recorded:\n";
        QByteArray pending;
        while (!log.atEnd()) {
            const QByteArray line = log.readLine().trimmed();
            if (line.startsWith("== https ")) {
                // Drops the 9 characters of the "== https " mark and keeps the request until its
                // JSON body follows on a later line.
                pending = line.mid(9);
                if (pending.contains("/material/thumbs/"))
                    pending.clear();
            } else if (!pending.isEmpty() && line.startsWith('{')) {
                // Only the two material interfaces are printed, with the query cut off at "?".
                if (pending.contains("/api/v2/material/") || pending.contains("/api/v1/materials/"))
                    out() << "  " << pending.left(pending.indexOf('?') < 0 ? pending.size() : pending.indexOf('?')) << ' '
                          << line << '\n';
                // Cleared so that a further JSON line is not printed as a second body of the same
                // request.
                pending.clear();
            }
        }
    }
    out().flush();
    return 0;
}
