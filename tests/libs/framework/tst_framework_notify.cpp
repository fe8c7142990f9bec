/*
 * Drives a sink directly, with no framework in between, to pin down what callers may rely on. A
 * sink that overrides nothing shows the default answers, while a recording sink shows which slot a
 * call finally reached and with what arguments. The page scene is checked separately: spies attach
 * to its signals by text, as engines do, and then a few signals are emitted and their arguments
 * read back.
 */
#include "FakeCallbacks.h"
#include "TestMain.h"

#include "framework/BlockEngine.h"
#include "framework/IFrameworkNotify.h"

#include <QSignalSpy>
#include <QtTest>

// The sink's defaults, its aliases and the page scene's engine signals.
class FrameworkNotifyTest : public QObject
{
    Q_OBJECT

private slots:
    void everySlotHasANeutralDefault()
    {
        // The empty body is part of the test: it compiles only while the interface has no pure
        // virtual method, so a new slot needs a default too.
        struct PlainSink : IFrameworkNotify
        {
        } sink;
        fwtest::FakeObject obj(OT_TEXT);
        QVariantMap desc{{QStringLiteral("cursor_name"), QStringLiteral("rotate")}};

        QVERIFY(sink.notify(NC_MODIFIED, 1, nullptr, 0));
        sink.selectionChanged({&obj});
        sink.feedbackEnd();
        sink.arrangeObject(0, &obj, ARRANGE_TOP);
        sink.urlNotice(QUrl(QStringLiteral("https://example.org/")));
        sink.reserved5();
        QVERIFY(sink.currentView() == nullptr);
        sink.objectAdded(&obj, 0, nullptr);
        sink.layerListChanged(0);
        sink.objectListChanged(&obj);
        // Without a translator the second argument, the fallback text, comes back unchanged.
        QCOMPARE(sink.translate(QStringLiteral("IDS_X"), QStringLiteral("x")), QStringLiteral("x"));
        QCOMPARE(sink.reserved11(), 0);
        QCOMPARE(sink.reserved12(), 0);
        QCOMPARE(sink.reserved13(), 0);
        sink.editObject(0, &obj);
        sink.refreshLayers();
        sink.objectOperation(&obj, QLatin1String(ObjectOperationName::ConfirmRotate), {});
        sink.objectCreatedByCallback(&obj, 0, nullptr);
        sink.setCanvasCursor(&desc);
        QVERIFY(!sink.reserved19());
        sink.objectPropertyNotice(&obj, PN_GEOMETRY, QString());
        // The default lets a long operation continue; a sink that ignores progress must not cancel
        // it by accident.
        QCOMPARE(sink.progressNotice(0, 10, PROGRESS_NOTICE_REPORT), int(PROGRESS_STATE_GO_ON));
        sink.undoStackChanged(UNDO_CHANGE_PUSH, 1, 1);
        sink.elementNotice(ELEMENT_SELECTION, {});
        sink.resizeFeedback(RFH_TOP_LEFT, &obj);
        sink.rotateFeedback(0, &obj);
        sink.moveFeedback(0, &obj);
        sink.shapeCreated(nullptr);
        sink.thumbnailNotice(0, kThumbnailNeeded, QString());
    }

    void aliasesReachTheCanonicalSlots()
    {
        fwtest::RecordingNotify sink;
        fwtest::FakeObject obj(OT_TEXT);
        QVariantMap desc{{QStringLiteral("angle"), 30}};

        sink.selection({&obj});
        sink.onObjectAdded(&obj, 2, nullptr);
        sink.onObjectCreated(&obj, 3, nullptr);
        sink.onCursorNameChanged(&desc);
        // Set to something other than the default go-on answer, so the next check proves that the
        // alias passes the slot's return value back.
        sink.progressAnswer = PROGRESS_STATE_CANCELLED;
        QCOMPARE(sink.notifyProgressChanged(1, 50, PROGRESS_NOTICE_REPORT), int(PROGRESS_STATE_CANCELLED));
        sink.elementEvent(ELEMENT_DOUBLE_CLICK, {});

        // The log holds the canonical names in call order, although the calls above used the
        // aliases.
        QCOMPARE(sink.log.names(),
                 (QStringList{QStringLiteral("selectionChanged"), QStringLiteral("objectAdded"),
                              QStringLiteral("objectCreatedByCallback"), QStringLiteral("setCanvasCursor"),
                              QStringLiteral("progressNotice"), QStringLiteral("elementNotice")}));
        // The entry is the object's key and the number 2; the null third argument does not appear
        // in it.
        QCOMPARE(sink.log.last(QStringLiteral("objectAdded")), (QVariantList{obj.getObjectKey(), 2}));
        QCOMPARE(sink.log.last(QStringLiteral("setCanvasCursor")), (QVariantList{desc}));
    }

    void pageSceneSignalsConnectByString()
    {
        CKVPageScene scene(nullptr);
        QVERIFY(scene.page() == nullptr);

        // Engines connect with the old string syntax; the signatures must match exactly.
        QSignalSpy keys(&scene, SIGNAL(keyEventForVP(bool,int,bool)));
        QSignalSpy messages(&scene, SIGNAL(messageForVP(QString)));
        QSignalSpy stopSound(&scene, SIGNAL(stopSoundForVP()));
        QSignalSpy stopScript(&scene, SIGNAL(stopScriptForVP()));
        QSignalSpy mouse(&scene, SIGNAL(mouseEventForVP(int,Qt::MouseButtons,QPointF)));
        QSignalSpy playing(&scene, SIGNAL(playingChanged(QString,bool)));
        // A string signature that matches no signal still compiles and fails at run time, leaving
        // the spy invalid. This is the one check for the signals that are not emitted below.
        QVERIFY(keys.isValid() && messages.isValid() && stopSound.isValid() && stopScript.isValid()
                && mouse.isValid() && playing.isValid());

        emit scene.keyEventForVP(false, Qt::Key_Space, false);
        emit scene.messageForVP(QStringLiteral("go"));
        emit scene.mouseEventForVP(ENGINE_MOUSE_PRESS, Qt::LeftButton, QPointF(1, 2));
        QCOMPARE(keys.count(), 1);
        // takeFirst() removes the recorded emission and gives its argument list, so at(0) is the
        // text here and at(2) below is the position, the third mouse argument.
        QCOMPARE(messages.takeFirst().at(0).toString(), QStringLiteral("go"));
        QCOMPARE(mouse.takeFirst().at(2).toPointF(), QPointF(1, 2));
    }
};

VMC_TEST_CLASS(FrameworkNotifyTest)
#include "tst_framework_notify.moc"
