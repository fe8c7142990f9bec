/*
 * Checks the way of a picked file from the open dialog to the command its purpose calls for. The
 * fake host answers the dialog with a preset file or list of files and records the commands it
 * receives, so a test sets the answer, calls openFileForAddPic and reads the host's steps or the
 * controller's signals. The folder lookup is tested through the same host, with and without a list
 * of photos. The controller works on a reference to the host, so the host is made first and
 * destroyed last.
 */
#include "TestMain.h"
#include "FakeDocumentStateHost.h"

#include "document/PictureChooserController.h"
#include "ui/ObjectListModel.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestPictureChooserController : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_host = std::make_unique<FakeDocumentStateHost>(nullptr);
        m_controller = std::make_unique<CPictureChooserController>(*m_host);
    }

    void cleanup()
    {
        m_controller.reset();
        m_host.reset();
    }

    // Each purpose hands the chosen file to its own command; fill types 3
    // (a local picture) and 4 (an online one).
    void handsTheFileOn_data()
    {
        QTest::addColumn<QString>("opType");
        QTest::addColumn<QString>("fillType");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("add") << "add" << "" << QStringList{QStringLiteral("loadPicture /p/a.png")};
        // Browsing and replacing open the dialog but give the host no command.
        QTest::newRow("browse") << "browse" << "" << QStringList();
        QTest::newRow("replace") << "replace" << "" << QStringList();
        // Text fill and selection fill end in the same host command; the fill type sets its
        // number.
        QTest::newRow("text fill, local") << "textfill" << "local_picture"
                                          << QStringList{QStringLiteral("fill selection 3 /p/a.png")};
        QTest::newRow("selection fill, online") << "selectionfill" << "online"
                                                << QStringList{QStringLiteral("fill selection 4 /p/a.png")};
        QTest::newRow("canvas fill") << "canvasfill" << "local_picture"
                                     << QStringList{QStringLiteral("fill page 3 /p/a.png")};
        QTest::newRow("sign fill") << "signfill" << "local_picture"
                                   << QStringList{QStringLiteral("shapeFill 36 /p/a.png")};
        QTest::newRow("svg") << "svgAdd" << "" << QStringList{QStringLiteral("loadSvg /p/a.png")};
        // An unknown purpose still opens the dialog, since the filter count below is checked for
        // this row too.
        QTest::newRow("unknown") << "other" << "" << QStringList();
    }
    void handsTheFileOn()
    {
        QFETCH(QString, opType);
        QFETCH(QString, fillType);
        QFETCH(QStringList, steps);
        m_host->chosenFile = QStringLiteral("/p/a.png");
        m_controller->openFileForAddPic(opType, fillType);
        QCOMPARE(m_host->steps, steps);
        QCOMPARE(m_host->filters.size(), 1);
        // Compared in both directions: the svg purpose must offer the svg filter, and no other row
        // may.
        QCOMPARE(m_host->filters.first().endsWith(QStringLiteral("(*.svg)")), opType == QLatin1String("svgAdd"));
    }

    // The collage takes several files, each told on its own; the layer-style
    // panels are told the texture; a cancelled dialog does nothing.
    void signalsAndCancel()
    {
        QSignalSpy added(m_controller.get(), &CPictureChooserController::notifyOpenFileForAddPic);
        QSignalSpy texture(m_controller.get(), &CPictureChooserController::notifyPsdStyleTextureChanged);
        m_host->chosenFiles = QStringList{QStringLiteral("/p/a.png"), QStringLiteral("/p/b.png")};
        m_controller->openFileForAddPic(QStringLiteral("puzzleAdd"), QString());
        QCOMPARE(added.count(), 2);
        // The second signal carries the second file, so the files are sent in the order of the
        // dialog.
        QCOMPARE(added.at(1).at(0).toString(), QStringLiteral("/p/b.png"));
        QCOMPARE(added.at(1).at(1).toString(), QStringLiteral("puzzleAdd"));
        m_host->chosenFile = QStringLiteral("/p/t.png");
        m_controller->openFileForAddPic(QStringLiteral("patternOverlay"), QString());
        QCOMPARE(texture.count(), 1);
        QCOMPARE(texture.first().at(0).toString(), QStringLiteral("patternOverlay"));
        // An empty file name stands for a cancelled dialog.
        m_host->chosenFile.clear();
        m_controller->openFileForAddPic(QStringLiteral("add"), QString());
        // The list covers the whole test, so the collage and the texture made no host command
        // either.
        QVERIFY(m_host->steps.isEmpty());
    }

    // The browser's folder: its first picture's, else its default one.
    void picturesFolder()
    {
        m_host->defaultFolder = QStringLiteral("/home/u/Pictures");
        // The host has no photo list at all here. The next check has one without rows, and both
        // fall back to the default.
        QCOMPARE(m_controller->picturesFolder(), QStringLiteral("/home/u/Pictures"));
        CObjectListModel photos;
        m_host->photos = &photos;
        QCOMPARE(m_controller->picturesFolder(), QStringLiteral("/home/u/Pictures"));
        photos.append(QVariantMap{{QStringLiteral("image_url"), QStringLiteral("file:///data/shots/one.png")}});
        // The file scheme and the file name are cut off, which leaves a plain local path.
        QCOMPARE(m_controller->picturesFolder(), QStringLiteral("/data/shots"));
    }

private:
    std::unique_ptr<FakeDocumentStateHost> m_host;
    std::unique_ptr<CPictureChooserController> m_controller;
};

VMC_TEST_CLASS(TestPictureChooserController)
#include "tst_document_picturechooser.moc"
