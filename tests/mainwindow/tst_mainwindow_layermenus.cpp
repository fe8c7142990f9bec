#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "document/LayerListController.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/PageBgProp.h>
#include <util/KVAppSetting.h>

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QImage>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

// The layer panel's mask menu.
class TestMainWindowLayerMenus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        QVERIFY(m_folder.isValid());
        for (const char *name : {"base.png", "a.png", "b.png", "c.png"}) {
            QImage picture(16, 12, QImage::Format_ARGB32);
            picture.fill(Qt::cyan);
            QVERIFY(picture.save(m_folder.file(QString::fromLatin1(name)), "PNG"));
        }
        QCOMPARE(m_window->openDocumentImpl(m_folder.file(QStringLiteral("base.png")), false, false, 0, QString()), 1);
    }

    void cleanupTestCase()
    {
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
        delete m_window;
        mwtest::stopProgram();
    }

    void maskMenuItems()
    {
        CLayerListController *layers = m_window->layerListController();
        QVERIFY(layers);
        QStringList texts;
        QString style;
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            watch.stop();
            for (QAction *action : menu->actions())
                texts << (action->isEnabled() ? action->text() : QStringLiteral("!") + action->text());
            style = menu->styleSheet();
            menu->close();
        });
        watch.start();
        layers->popupMaskMenu(0, 1);
        QCOMPARE(texts.size(), 5);
        QCOMPARE(texts.at(3), QStringLiteral("enable mask"));
        QVERIFY(style.contains(QStringLiteral("background:#292929")));
        QVERIFY(style.contains(QStringLiteral("margin:0px 4px")));
    }

private:
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    vmctest::TempFolder m_folder;
};

VMC_TEST_CLASS(TestMainWindowLayerMenus)
#include "tst_mainwindow_layermenus.moc"
