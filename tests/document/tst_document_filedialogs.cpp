// The file and folder dialogs offered to QML, with the system dialogs
// answered by the test: captions and filters per type word, the extension
// rule, the starting folder, the replace question and the size texts.

#include "TestMain.h"
#include "TestFixtures.h"

#include "document/FileDialogController.h"
#include "document/FileDialogHost.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

// Plays the user and the system dialogs. A test sets the answer fields, calls the controller, and
// reads from the other fields what was asked. Each dialog call overwrites the record of the one
// before, while replace questions add up in a list.
class FakeFileDialogHost : public IFileDialogHost
{
public:
    bool framework = true;
    // The folder a dialog should start in when the caller gives none. It need not exist, as the
    // tests only compare the text.
    QString saveDir = QStringLiteral("/saved/here");
    QString savedFrom;
    // What the user does: the name typed and the filter chosen (its index).
    QString answer;
    // Counts from 0 in the ";;" list of the dialog being shown, so its meaning changes with the
    // type word: 1 is PNG for "puzzle".
    int filterIndex = 0;
    bool replaceAnswer = false;
    // What was asked.
    QString kind;
    QString caption;
    QString folder;
    QString filters;
    // This and resolveSymlinks start at the opposite of what the tests expect, so a pass shows
    // that the controller really handed the value over.
    bool hideDetails = false;
    bool resolveSymlinks = true;
    QStringList replaceQuestions;

    bool hasFramework() override { return framework; }
    QString appSaveDir() override { return saveDir; }
    // Kept apart from saveDir, so that saving a name does not change the starting folder seen by
    // the next dialog.
    void setAppSaveDir(const QString &filePath) override { savedFrom = filePath; }
    QString askOpenFileName(const QString &c, const QString &f, const QString &list, QString *selected) override
    {
        // Has to come before chosenFilter(), which picks from the list recorded here. The other
        // way round it would use the filters of the previous dialog.
        record(QStringLiteral("open"), c, f, list);
        *selected = chosenFilter();
        return answer;
    }
    QString askSaveFileName(const QString &c, const QString &f, const QString &list, QString *selected,
                            bool hide) override
    {
        record(QStringLiteral("save"), c, f, list);
        hideDetails = hide;
        *selected = chosenFilter();
        return answer;
    }
    QString askFolder(const QString &c, const QString &f, bool resolve) override
    {
        // A folder dialog has no filters, so an empty list is recorded and nothing is left over
        // from an earlier file dialog.
        record(QStringLiteral("folder"), c, f, QString());
        resolveSymlinks = resolve;
        return answer;
    }
    bool askReplaceFile(const QString &path) override
    {
        // The path is stored before answering, so a test can tell "not asked" from "asked and
        // refused".
        replaceQuestions << path;
        return replaceAnswer;
    }

private:
    void record(const QString &k, const QString &c, const QString &f, const QString &list)
    {
        kind = k;
        caption = c;
        folder = f;
        filters = list;
    }
    QString chosenFilter() const
    {
        // An empty list splits into one empty entry, so index 0 gives an empty filter. An index
        // beyond the list gives the same, as if no filter had been chosen.
        const QStringList all = filters.split(QStringLiteral(";;"));
        return filterIndex < all.size() ? all.at(filterIndex) : QString();
    }
};

} // namespace

// The controller's results depend on the fake's fields at the time of the call, so each test sets
// answer, filterIndex and replaceAnswer before calling. A test that sets no answer gets the empty
// name of a cancelled dialog.
class TestDocumentFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Runs before every data row, so answers and recorded questions do not carry over. The
        // controller is built on the new host, so the order of these two lines matters.
        m_host = std::make_unique<FakeFileDialogHost>();
        m_controller = std::make_unique<CFileDialogController>(*m_host);
    }

    // Each type word opens its dialog with its caption and filters.
    void dialogOfType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("filters");
        // The order of the filters counts as well: JPEG is 0 and PNG is 1, the indexes used by the
        // extension and replace tests below.
        QTest::newRow("collage") << "puzzle" << "save" << "Save"
                                 << "JPEG File(*.jpg *.jpeg *.jfif);;PNG File(*.png);;BMP File(*.bmp)";
        QTest::newRow("batch preset to load") << "batch_load_present" << "open" << "Open" << "Json File(*.json)";
        QTest::newRow("batch preset to save") << "batch_save_present" << "save" << "Save" << "Json File(*.json)";
        QTest::newRow("music") << "music" << "open" << "Open" << "MP3 File(*.mp3)";
        QTest::newRow("actions to import") << "action_import" << "open" << "Import" << "AS File(*.as)";
        QTest::newRow("actions to export") << "action_export" << "save" << "Export" << "AS File(*.as)";
        QTest::newRow("a folder") << "more" << "folder" << "Save" << "";
        // An unknown word is not refused: it opens a save dialog without filters.
        QTest::newRow("any other word") << "anything" << "save" << "Save" << "";
    }

    void dialogOfType()
    {
        QFETCH(QString, type);
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QString, filters);
        // The result is left alone here. The answer is empty, so this runs as a cancelled dialog
        // and only the request is compared.
        m_controller->getFileNameOrDirForQml(type);
        QCOMPARE(m_host->kind, kind);
        QCOMPARE(m_host->caption, caption);
        QCOMPARE(m_host->filters, filters);
        QCOMPARE(m_host->folder, QStringLiteral("/saved/here"));
    }

    // The watermark pictures: fourteen filters, all pictures first.
    void watermarkFilters()
    {
        m_controller->getFileNameOrDirForQml(QStringLiteral("water"));
        QCOMPARE(m_host->kind, QStringLiteral("open"));
        const QStringList filters = m_host->filters.split(QStringLiteral(";;"));
        // The count guards the positions: a filter put in the middle would shift the ones checked
        // by index below.
        QCOMPARE(filters.size(), 14);
        QCOMPARE(filters.first(), QStringLiteral("Image Files (*.jpg *.jpeg *.jfif *.bmp *.dib *.dds *.svg *.tga *.pcx "
                                                 "*.tif *.tiff *.psd *.gif *.png *.qwd *.qvd *.qwt *.zqd *.qvt *.zqt "
                                                 "*.webp)"));
        QCOMPARE(filters.at(1), QStringLiteral("Brumelle File(*.qwd *.zqd *.qvd)"));
        QCOMPARE(filters.at(2), QStringLiteral("Brumelle Templete(*.qwt *.zqt *.qvt)"));
        QCOMPARE(filters.at(8), QStringLiteral("BMP File(*.bmp *.dib)"));
        QCOMPARE(filters.last(), QStringLiteral("GIF File(*.gif)"));
    }

    // The chosen name gets the chosen filter's extension.
    void extensionRule_data()
    {
        // The filter column is the index the user picks. The rule looks at that filter's
        // extensions, keeps a name that already has one of them, and otherwise uses the first.
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("no extension under PNG") << "puzzle" << 1 << "/pics/photo" << "/pics/photo.png";
        // The dot belongs to the folder "my.pics", so the name has no extension. Searching the
        // whole path for the last dot would cut it down to "D:/my.png".
        QTest::newRow("a dot in the folder only") << "puzzle" << 1 << "D:/my.pics/collage" << "D:/my.pics/collage.png";
        // Extensions are compared without regard to case, and a name that matches keeps the
        // spelling the user typed.
        QTest::newRow("an allowed extension in capitals") << "puzzle" << 1 << "/pics/photo.PNG" << "/pics/photo.PNG";
        // The wrong extension is replaced and not added to: "photo.bmp" becomes "photo.jpg", the
        // first extension in the JPEG filter.
        QTest::newRow("another type's extension") << "puzzle" << 0 << "/pics/photo.bmp" << "/pics/photo.jpg";
        QTest::newRow("the JPEG filter's third extension") << "puzzle" << 0 << "/pics/photo.jfif" << "/pics/photo.jfif";
        QTest::newRow("a preset") << "batch_save_present" << 0 << "/p/mine" << "/p/mine.json";
        QTest::newRow("actions") << "action_export" << 0 << "/p/steps.txt" << "/p/steps.as";
        QTest::newRow("an opened picture under all pictures") << "water" << 0 << "/p/mark.webp" << "/p/mark.webp";
        // Dialogs for opening follow the rule as well. Index 3 is JPEG in the watermark list, and
        // ".JPEG" matches its second extension.
        QTest::newRow("an opened picture under JPEG") << "water" << 3 << "/p/mark.JPEG" << "/p/mark.JPEG";
        // Without a filter there is no extension to put in place of the old one, so ".txt" goes
        // and nothing follows.
        QTest::newRow("no filter drops the extension") << "anything" << 0 << "/p/name.txt" << "/p/name";
        QTest::newRow("no filter, no extension") << "anything" << 0 << "/p/name" << "/p/name";
        // Folder names can hold dots, so "a.b" must come back whole and skip the rule.
        QTest::newRow("a folder is taken as it is") << "more" << 0 << "/p/a.b" << "/p/a.b";
        // An empty answer means cancelled and must stay empty. Adding the extension would turn it
        // into the file name ".mp3".
        QTest::newRow("cancelled") << "music" << 0 << "" << "";
    }

    void extensionRule()
    {
        QFETCH(QString, type);
        QFETCH(int, filter);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        m_host->answer = typed;
        m_host->filterIndex = filter;
        QCOMPARE(m_controller->getFileNameOrDirForQml(type), result);
    }

    // The slice export: one filter per format, then the same rule.
    void sliceFormats_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filters");
        QTest::addColumn<QString>("result");
        // Formats 0 and 1 share the PNG filter, since both kinds of PNG have the same extension.
        QTest::newRow("PNG-8") << 0 << "/s/slices" << "PNG File(*.png)" << "/s/slices.png";
        QTest::newRow("PNG-24") << 1 << "/s/slices.PNG" << "PNG File(*.png)" << "/s/slices.PNG";
        QTest::newRow("JPEG") << 2 << "/s/slices.png" << "JPEG File(*.jpg *.jpeg *.jfif)" << "/s/slices.jpg";
        QTest::newRow("GIF") << 3 << "/s/slices.png" << "GIF File(*.gif)" << "/s/slices.gif";
        // 7 is no known format, so the filter list is empty and the rule acts as for an unknown
        // type word: the extension is dropped.
        QTest::newRow("unknown format drops the extension") << 7 << "/s/slices.txt" << "" << "/s/slices";
        QTest::newRow("unknown format, no extension") << 7 << "/s/slices" << "" << "/s/slices";
        QTest::newRow("cancelled") << 3 << "" << "GIF File(*.gif)" << "";
    }

    void sliceFormats()
    {
        QFETCH(int, format);
        QFETCH(QString, typed);
        QFETCH(QString, filters);
        QFETCH(QString, result);
        // filterIndex stays 0, as each format offers one filter at most.
        m_host->answer = typed;
        QCOMPARE(m_controller->getExportSliceFileName(format), result);
        QCOMPARE(m_host->kind, QStringLiteral("save"));
        QCOMPARE(m_host->caption, QStringLiteral("Save as"));
        QCOMPARE(m_host->filters, filters);
        // Only the slice export goes through this check. The flag starts as false in the fake, so
        // the controller must have asked for it.
        QVERIFY(m_host->hideDetails);
        QCOMPARE(m_host->folder, QStringLiteral("/saved/here"));
        // A chosen file becomes the last save folder's source.
        QCOMPARE(m_host->savedFrom, result);
    }

    // A name the rule changed was never shown to the user: an existing file
    // under it is asked about before it may be replaced.
    void changedNameAsksBeforeReplacing_data()
    {
        // "kept" tells whether the chosen name is returned. It is false when the user refuses to
        // replace the file, and the result is then empty, as after a cancel.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("kept");
        QTest::newRow("changed, exists, replaced") << "collage" << true << true << true << true;
        QTest::newRow("changed, exists, kept") << "collage" << true << false << true << false;
        // The file exists, but the name was right as typed, so the controller must not ask a
        // second time.
        QTest::newRow("changed, new") << "collage" << false << false << false << true;
        // The dialog itself asked about the name it showed.
        QTest::newRow("unchanged") << "collage.png" << true << false << false << true;
    }

    void changedNameAsksBeforeReplacing()
    {
        QFETCH(QString, typed);
        QFETCH(bool, exists);
        QFETCH(bool, replace);
        QFETCH(bool, asked);
        QFETCH(bool, kept);
        vmctest::TempFolder folder;
        const QString target = folder.file(QStringLiteral("collage.png"));
        if (exists)
            folder.write(QStringLiteral("collage.png"), QByteArray("old"));
        // "collage" turns into "collage.png" under the PNG filter, so the name the controller
        // returns is not the one the user saw in the dialog.
        m_host->answer = folder.file(typed);
        // Index 1 is PNG in the list for "puzzle". The slice export below offers a single filter,
        // so the index goes back to 0 there.
        m_host->filterIndex = 1;
        m_host->replaceAnswer = replace;
        const QString result = m_controller->getFileNameOrDirForQml(QStringLiteral("puzzle"));
        QCOMPARE(m_host->replaceQuestions.isEmpty(), !asked);
        QCOMPARE(result, kept ? target : QString());
        // The slice export asks the same way.
        m_host->replaceQuestions.clear();
        m_host->answer = folder.file(typed);
        m_host->filterIndex = 0;
        // Format 0 is PNG, so the changed name is the same target file. The earlier replace answer
        // still applies.
        const QString slices = m_controller->getExportSliceFileName(0);
        QCOMPARE(m_host->replaceQuestions.isEmpty(), !asked);
        QCOMPARE(slices, kept ? target : QString());
    }

    void deepestExistingFolder()
    {
        vmctest::TempFolder root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("data")));
        const QString data = root.file(QStringLiteral("data"));
        // Three parts are missing, "new", "sub" and the file, and the search goes up past all of
        // them to the first folder that exists.
        QCOMPARE(CFileDialogController::getExistDirFromPath(data + QStringLiteral("/new/sub/file.png")), data);
        QCOMPARE(CFileDialogController::getExistDirFromPath(data), data);
        // The trailing slash is taken off, so both spellings of the folder give the same text.
        QCOMPARE(CFileDialogController::getExistDirFromPath(data + QLatin1Char('/')), data);
        // A bare word has no existing folder above it in the text, so the result is empty and not
        // the current directory.
        QCOMPARE(CFileDialogController::getExistDirFromPath(QStringLiteral("nosuchword")), QString());
        QCOMPARE(CFileDialogController::getExistDirFromPath(QString()), QString());
        // A file is no folder: its folder is.
        root.write(QStringLiteral("data/file.txt"), QByteArray("x"));
        QCOMPARE(CFileDialogController::getExistDirFromPath(data + QStringLiteral("/file.txt")), data);
    }

    // The given folder's deepest existing part replaces the last save folder.
    void startingFolder()
    {
        vmctest::TempFolder root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("music")));
        // Neither "gone" nor the file exists, so the dialog starts in "music", the deepest part
        // that does.
        m_controller->getFileNameOrDirForQml(QStringLiteral("music"), root.file(QStringLiteral("music/gone/x.mp3")));
        QCOMPARE(m_host->folder, root.file(QStringLiteral("music")));
        m_controller->getFileNameOrDirForQml(QStringLiteral("music"),
                                             QUrl::fromLocalFile(root.file(QStringLiteral("music"))).toString());
        QCOMPARE(m_host->folder, root.file(QStringLiteral("music")));
        // A folder that was given but cannot be found leaves the start empty. The last save folder
        // is used only when none was given.
        m_controller->getFileNameOrDirForQml(QStringLiteral("music"), QStringLiteral("nowhere"));
        QCOMPARE(m_host->folder, QString());
    }

    void noDialogWithoutTheFramework()
    {
        m_host->framework = false;
        // An answer is ready, so the empty result below can only mean that the dialog was never
        // opened.
        m_host->answer = QStringLiteral("/p/x.mp3");
        QCOMPARE(m_controller->getFileNameOrDirForQml(QStringLiteral("music")), QString());
        // The kind is recorded by each of the fake's dialogs, so an empty one shows that none was
        // asked for.
        QVERIFY(m_host->kind.isEmpty());
    }

    void browseForFolder()
    {
        m_host->answer = QStringLiteral("/chosen");
        // The address is turned into a local path but not checked: "/start/here" reaches the
        // dialog as it is, unlike the starting folder of getFileNameOrDirForQml.
        QCOMPARE(m_controller->getExistingDirectory(QStringLiteral("file:///start/here")), QStringLiteral("/chosen"));
        QCOMPARE(m_host->kind, QStringLiteral("folder"));
        QCOMPARE(m_host->caption, QStringLiteral("Browse"));
        QCOMPARE(m_host->folder, QStringLiteral("/start/here"));
        QVERIFY(!m_host->resolveSymlinks);
        // An empty answer is a cancelled dialog, and the result is then empty and not the starting
        // folder.
        m_host->answer.clear();
        QCOMPARE(m_controller->getExistingDirectory(QStringLiteral("/start")), QString());
    }

    void sizeText_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << quint64(0) << "0B";
        QTest::newRow("bytes") << quint64(1000) << "1000B";
        QTest::newRow("just under a KB") << quint64(1023) << "1023B";
        QTest::newRow("one KB") << quint64(1024) << "1KB";
        // Decimals are cut off, not rounded, and two are shown: 1100 / 1024 is 1.074, which gives
        // 1.07.
        QTest::newRow("a little over") << quint64(1100) << "1.07KB";
        QTest::newRow("a half") << quint64(1536) << "1.50KB";
        // 1025 is not a whole number of KB, so the decimals are shown even though both are zero.
        // An exact 1024 gives plain "1KB".
        QTest::newRow("a byte over") << quint64(1025) << "1.00KB";
        QTest::newRow("two KB") << quint64(2048) << "2KB";
        QTest::newRow("one and a half MB") << quint64(1572864) << "1.50MB";
        // One byte short of a GB is 1023.999 MB. Rounding would give "1024.00MB", while cutting
        // off keeps it below the next unit.
        QTest::newRow("nearly a GB") << quint64(1073741823) << "1023.99MB";
        // PB is the largest unit, so 2 to the power of 60 bytes is 1024 PB and the number simply
        // keeps growing.
        QTest::newRow("a PB stays in PB") << (quint64(1) << 60) << "1024PB";
        // All 64 bits set is one byte short of 16384 PB. Cut off and not rounded, that gives
        // 16383.99, without overflow on the way.
        QTest::newRow("the largest count") << ~quint64(0) << "16383.99PB";
    }

    void sizeText()
    {
        QFETCH(quint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(CFileDialogController::getFileSizeText(bytes), text);
    }

private:
    // Declared before the controller, which refers to it: members are destroyed in reverse order,
    // so the host outlasts the controller at the end.
    std::unique_ptr<FakeFileDialogHost> m_host;
    std::unique_ptr<CFileDialogController> m_controller;
};

// The test class is defined in a .cpp file, so the moc output has to be included below it for its
// Q_OBJECT code to be compiled.
VMC_TEST_CLASS(TestDocumentFileDialogs)
#include "tst_document_filedialogs.moc"
