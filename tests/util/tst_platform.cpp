/*
 * Drives the platform layer from outside: opening addresses, version text, folders, picture
 * saving, keyboard and window state, volume and the blocking dialogs. A slot whose name ends in
 * _data fills a table, and the slot without that ending runs once per row. A dialog call returns
 * when its dialog is gone, so a test first queues a reaction with onModal, then makes the call,
 * and afterwards checks what the reaction recorded. The picture test writes into the default
 * pictures folder and removes its files again.
 */
#include "TestMain.h"

#include "util/PlatformAPI.h"
#include "util/UtilFunction.h"
#include "util/SystemVolume.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Runs action on the modal widget that the next nested event loop shows.
void onModal(const std::function<void(QWidget *)> &action)
{
    // A zero timer fires once an event loop runs, here the one that the dialog call starts, so
    // onModal has to come before the blocking call. The action is copied into the lambda, because
    // the caller's argument is gone by then; locals it captured by reference must still exist.
    QTimer::singleShot(0, [action] {
        QWidget *modal = QApplication::activeModalWidget();
        // The loop may turn before the dialog is up, so the timer is set again until a modal
        // widget exists. Otherwise the action would be lost and the dialog would block the test.
        if (!modal) {
            onModal(action);
            return;
        }
        action(modal);
    });
}

// Stands in for the desktop's programs: records what would have been opened.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Qt calls this by the name "open" given to setUrlHandler, so it has to stay a slot that takes
    // one QUrl.
    void open(const QUrl &url) { opened << url; }
};

} // namespace

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void openUrlOnlyWebAndMail_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://example.org/help?a=1" << true;
        QTest::newRow("http upper-case scheme") << "HTTP://example.org/" << true;
        QTest::newRow("mailto") << "mailto:help@example.org" << true;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("bare path") << "/etc/passwd" << false;
        QTest::newRow("smb share") << "smb://host/share/x.desktop" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("other program") << "vscode://file/etc/passwd" << false;
        // An allowed scheme is not enough: three slashes leave the host empty, and the address is
        // refused.
        QTest::newRow("http without host") << "http:///etc/passwd" << false;
        QTest::newRow("empty") << "" << false;
    }

    void openUrlOnlyWebAndMail()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        UrlCatcher catcher;
        // Refused schemes are registered as well, so that an address let through by mistake is
        // counted rather than opened for real. The null entry at the end stands for addresses
        // without a scheme, such as the bare path.
        const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                  QStringLiteral("file"), QStringLiteral("smb"), QStringLiteral("javascript"),
                                  QStringLiteral("vscode"), QString()};
        for (const QString &scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        CPlatformAPI().openUrl(url);
        // Handlers belong to the whole process. They are withdrawn before the comparison, because
        // a failing QCOMPARE leaves the function at once and would skip this.
        for (const QString &scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
        QCOMPARE(catcher.opened.size(), opened ? 1 : 0);
    }

    void versionFromTheBuild()
    {
        CPlatformAPI api;
        const QString version = api.GetAppVersion();
        QCOMPARE(version.split(QLatin1Char('.')).size(), 4);
        QVERIFY(version.startsWith(QStringLiteral(VMC_VERSION)));
        QCOMPARE(api.getAppVersion(), version);
        QCOMPARE(api.GetAppCurrentVersion(), version);
        QCOMPARE(api.GetAppVersionSpecies(), CPlatformAPI::versionSpecies(version));
    }

    void versionSpecies_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("species");
        QTest::newRow("four parts") << "3.1.25.0" << "25";
        QTest::newRow("three parts") << "1.0.0" << "0";
        QTest::newRow("second word") << "build 2.4.7.1 beta" << "7";
        QTest::newRow("not a number") << "1.2.x.4" << "0";
        // 16 unsigned bits end at 65535, so 70000 does not fit and gives 0 rather than a wrapped
        // 4464.
        QTest::newRow("too large for 16 bits") << "1.2.70000.4" << "0";
        QTest::newRow("empty") << "" << "0";
    }

    void versionSpecies()
    {
        QFETCH(QString, text);
        QFETCH(QString, species);
        QCOMPARE(CPlatformAPI::versionSpecies(text), species);
    }

    void appPaths()
    {
        QString app, skin, skin2, language, sound, data;
        CPlatformAPI::getAppPaths(app, skin, skin2, language, sound, data);
        const QString folder = QCoreApplication::applicationDirPath();
        QCOMPARE(app, folder + QStringLiteral("/"));
        QCOMPARE(skin, folder + QStringLiteral("/skin/"));
        QCOMPARE(skin2, skin);
        QCOMPARE(language, folder + QStringLiteral("/language/"));
        QCOMPARE(sound, folder + QStringLiteral("/sound/"));
        QVERIFY(data.endsWith(QStringLiteral("/velmoracode/")));
        QVERIFY(data.startsWith(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"))));
    }

    // A picture is copied into the pictures folder under a free name; what is
    // not a readable picture is refused and nothing is written.
    void saveImageToStorage()
    {
        CPlatformAPI api;
        const QString pictures = UtilFunction::getDefaultPictureDir();
        QTemporaryDir source;
        QVERIFY(source.isValid());
        const QString png = source.filePath(QStringLiteral("shot.png"));
        QImage image(3, 2, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(png));
        // The name says PNG but the content is plain text, so a check of the ending alone would
        // accept it.
        const QString text = source.filePath(QStringLiteral("notes.png"));
        {
            QFile file(text);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
        const QStringList before = QDir(pictures).entryList(QDir::Files);

        QVERIFY(api.SaveImageToStorage(png));
        QVERIFY(api.SaveImageToStorage(png));
        // QImage compares the pixel format too, and the PNG reader may pick another one than
        // ARGB32. Converting first leaves the picture itself to be compared.
        QCOMPARE(QImage(QDir(pictures).filePath(QStringLiteral("shot.png"))).convertToFormat(image.format()), image);
        QCOMPARE(QImage(QDir(pictures).filePath(QStringLiteral("shot (1).png"))).convertToFormat(image.format()),
                 image);

        // Text under a picture name, a missing file, a folder and a null path are refused; the
        // count below shows that the two good saves alone added files.
        QVERIFY(!api.SaveImageToStorage(text));
        QVERIFY(!api.SaveImageToStorage(source.filePath(QStringLiteral("missing.png"))));
        QVERIFY(!api.SaveImageToStorage(source.path()));
        QVERIFY(!api.SaveImageToStorage(QString()));
        QCOMPARE(QDir(pictures).entryList(QDir::Files).size(), before.size() + 2);
        // Left behind, these would occupy the names, and the next run would get other numbers.
        QFile::remove(QDir(pictures).filePath(QStringLiteral("shot.png")));
        QFile::remove(QDir(pictures).filePath(QStringLiteral("shot (1).png")));
    }

    void fixedAnswers()
    {
        CPlatformAPI api;
        QCOMPARE(api.getLanguageCode(), QStringLiteral("en_US"));
        QCOMPARE(api.getFilesNameByPath(QStringLiteral("/tmp")), QStringLiteral("[]"));
        QCOMPARE(api.GetPushType(), -1);
        QVERIFY(!api.IsSupportGPS());
        QCOMPARE(api.getScreenWidth(), 0);
        QVERIFY(api.getQImageByPath(QStringLiteral("/tmp/x.png")).isNull());
        QVERIFY(api.getSdcardPath().startsWith(QLatin1Char('/')));
        QVERIFY(!api.getSdcardPath().startsWith(QStringLiteral("//")));
    }

    void keyboardEvents()
    {
        CPlatformAPI api;
        QSignalSpy spy(&api, &CPlatformAPI::keyboardVisibleChanged);
        // The height decides the flag: 120 is reported as visible, 0 as hidden.
        api.NotifyKBEvent(120);
        api.NotifyKBEvent(0);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0), QVariantList({true, 120}));
        QCOMPARE(spy.at(1), QVariantList({false, 0}));
    }

    void backgroundFollowsTheMainWindow()
    {
        CPlatformAPI api;
        QVERIFY(api.isBackground());
        QWidget window;
        api.setMainWindow(&window);
        window.show();
        window.activateWindow();
        // The window system activates the window later, so isBackground is asked after the wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(!api.isBackground());
        api.ShowNotification(QStringLiteral("ignored"));
    }

    // Without a sound card the volume answers "not available" instead of a made-up value.
    void volumeAnswersHonestly()
    {
        CPlatformAPI api;
        const int volume = api.GetVolumeValue();
        QVERIFY(volume == -1 || (volume >= 0 && volume <= 100));
        QCOMPARE(api.GetVolumeValueEx(), volume);
        // The setter is tried just in the -1 case, so a working sound card keeps its volume.
        if (volume == -1)
            QVERIFY(!api.SetVolumeValue(50));
    }

    void volumeConversions_data()
    {
        // QFETCH must name the same type as the column, and the rows need the L suffix for the
        // same reason: a plain 0 would be an int.
        QTest::addColumn<long>("value");
        QTest::addColumn<long>("minimum");
        QTest::addColumn<long>("maximum");
        QTest::addColumn<int>("percent");
        QTest::newRow("maximum") << 65536L << 0L << 65536L << 100;
        QTest::newRow("minimum") << 0L << 0L << 65536L << 0;
        QTest::newRow("half") << 32768L << 0L << 65536L << 50;
        // The minimum is taken off first: 87 - 7 out of 87 - 7 is 100 percent, whereas 7 gives 0.
        QTest::newRow("offset range maximum") << 87L << 7L << 87L << 100;
        QTest::newRow("offset range minimum") << 7L << 7L << 87L << 0;
        // Maximum minus minimum is 0 here and cannot be divided by, so -1 marks that there is no
        // percentage.
        QTest::newRow("empty range") << 5L << 5L << 5L << -1;
    }

    void volumeConversions()
    {
        QFETCH(long, value);
        QFETCH(long, minimum);
        QFETCH(long, maximum);
        QFETCH(int, percent);
        QCOMPARE(CSystemVolume::toPercent(value, minimum, maximum), percent);
        // -1 has no way back to a value. The other rows convert exactly in both directions, such
        // as 32768 of 65536 to 50 and back.
        if (percent >= 0)
            QCOMPARE(CSystemVolume::fromPercent(percent, minimum, maximum), value);
        // Percentages outside 0 to 100 are held at the ends: 150 gives the maximum 100, and -5
        // gives the minimum 10, not a value below it.
        QCOMPARE(CSystemVolume::fromPercent(150, 0, 100), 100L);
        QCOMPARE(CSystemVolume::fromPercent(-5, 10, 100), 10L);
    }

    void albumDialogFilters_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("filter");
        QTest::newRow("0") << 0 << "Image Files (*.jpg *.jpeg *.png *.bmp *.gif)";
        QTest::newRow("2") << 2 << "Audio Files (*.mp3 *.wav *.wma)";
        QTest::newRow("3") << 3 << "App Files (*.msi *.apk)";
        QTest::newRow("4") << 4 << "Image/Video Files (*.jpg *.jpeg *.png *.bmp *.gif *.mp4)";
        QTest::newRow("7 falls back to 0") << 7 << "Image Files (*.jpg *.jpeg *.png *.bmp *.gif)";
    }

    void albumDialogFilters()
    {
        QFETCH(int, type);
        QFETCH(QString, filter);
        CPlatformAPI api;
        QStringList filters;
        QString title;
        onModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (dialog) {
                filters = dialog->nameFilters();
                title = dialog->windowTitle();
                QVERIFY(dialog->fileMode() == QFileDialog::ExistingFiles);
            }
            // Closed even when the cast failed, since an open modal widget would keep
            // getAlbumImages from returning. Closing counts as cancelling, hence the empty list.
            modal->close();
        });
        QCOMPARE(api.getAlbumImages(type), QStringList());
        QCOMPARE(filters, QStringList(filter));
        QCOMPARE(title, QStringLiteral("Select one or more files to open"));
    }

    void imageDialogCallsBackOnlyWhenChosen()
    {
        CPlatformAPI api;
        const QString picture = QDir(QDir::tempPath()).filePath(QStringLiteral("chosen.png"));
        QImage(2, 2, QImage::Format_RGB32).save(picture);

        int calls = 0;
        onModal([](QWidget *modal) { modal->close(); });
        api.GetImageByDialog(0, [&](bool, const QString &) { ++calls; });
        QCOMPARE(calls, 0);

        QString received;
        onModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            // Never the program's working folder: the user's pictures first.
            QCOMPARE(dialog->directory().absolutePath(), QDir(UtilFunction::getDefaultPictureDir()).absolutePath());
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Load ..."));
            QCOMPARE(dialog->nameFilters(),
                     QStringList(QStringLiteral("Image (*.bmp *.png *.jpg *.jpeg *.gif *.tif *.tiff *.psd)")));
            dialog->selectFile(picture);
            // accept is protected in QFileDialog but public in QDialog. It is virtual, so the call
            // through the base still runs QFileDialog's own version.
            static_cast<QDialog *>(dialog)->accept();
        });
        api.GetImageByDialog(0, [&](bool chosen, const QString &path) {
            QVERIFY(chosen);
            received = path;
        });
        QCOMPARE(received, picture);

        // The next dialog opens where the last picture came from.
        QString folder;
        onModal([&](QWidget *modal) {
            folder = qobject_cast<QFileDialog *>(modal)->directory().absolutePath();
            modal->close();
        });
        api.GetImageByDialog(0, [](bool, const QString &) {});
        QCOMPARE(folder, QFileInfo(picture).absolutePath());
    }

    void questionBoxIsReused()
    {
        CPlatformAPI api;
        api.closeQuestionBox(); // nothing to close yet
        api.closeInfoMessageBox();

        QWidget *first = nullptr;
        onModal([&](QWidget *modal) {
            first = modal;
            QCOMPARE(qobject_cast<QMessageBox *>(modal)->text(), QStringLiteral("Sure?"));
            // Closes the box from inside its own event loop; the waiting showQuestionBox then
            // returns Cancel.
            api.closeQuestionBox();
        });
        QCOMPARE(api.showQuestionBox(QStringLiteral("Title"), QStringLiteral("Sure?"), 0), int(QMessageBox::Cancel));

        QWidget *second = nullptr;
        onModal([&](QWidget *modal) {
            second = modal;
            auto *box = qobject_cast<QMessageBox *>(modal);
            box->button(QMessageBox::Yes)->click();
        });
        QCOMPARE(api.showQuestionBox(QStringLiteral("Title"), QStringLiteral("Again?"), 3), int(QMessageBox::Yes));
        // Two null pointers would be equal too, so this makes sure that a box was seen. The same
        // address then means that the first box was used again.
        QVERIFY(first);
        QCOMPARE(second, first);

        onModal([&](QWidget *modal) {
            QCOMPARE(qobject_cast<QMessageBox *>(modal)->icon(), QMessageBox::Information);
            api.closeInfoMessageBox();
        });
        api.showInfoMessageBox(QStringLiteral("Info"), QStringLiteral("Done"));
    }
};

VMC_TEST_CLASS(TestPlatform)
#include "tst_platform.moc"
