// The program's QML types: each one registered at start-up can be created from
// QML under its module, name and version, and is the class the page expects.

#include "TestMain.h"

#include "app/KVQmlTypes.h"

#include <fmlcore/QFormulatorEditItem.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include <memory>

class TestQmlTypes : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before all other slots. Registration is global to the process, so
    // the engines created later all see the types.
    void initTestCase() { registerQmlTypes(); }

    void typeIsCreatable_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("qmlName");
        QTest::addColumn<QString>("className");
        // The three columns differ on purpose in some rows: FileContentItem is backed by
        // FileContent, FileSystemModel by DisplayFileSystemModel and PageThumbView by
        // CPageThumbnailView. Pages import by the first two names, so a change to either breaks
        // them.
        const struct
        {
            const char *uri, *name, *cls;
        } rows[] = {
            {"com.kestrova.CDrawPanel", "CDrawPanel", "CDrawPanel"},
            {"com.kestrova.CExportSlicePreview", "CExportSlicePreview", "CExportSlicePreview"},
            {"com.kestrova.CExportSliceItem", "CExportSliceItem", "CExportSliceItem"},
            {"com.kestrova.CSlicingController", "CSlicingController", "CSlicingController"},
            {"com.kestrova.CBezierPanel", "CBezierPanel", "CBezierPanel"},
            {"protocol.filecontent", "FileContentItem", "FileContent"},
            {"io.qt.examples.quick.controls.filesystembrowser", "FileSystemModel", "DisplayFileSystemModel"},
            {"com.kestrova.KvQrcode", "KvQrcode", "KvQrcode"},
            {"com.kestrova.ZqImage", "ZqImage", "ZqImage"},
            {"com.kestrova.PageThumbView", "PageThumbView", "CPageThumbnailView"},
            {"com.kestrova.ZoToolController", "CZoToolController", "CZoToolController"},
            {"com.kestrova.CKVAnimatedPreview", "CKVAnimatedPreview", "CKVAnimatedPreview"},
            {"com.kestrova.TextFieldDoubleValidator", "TextFieldDoubleValidator", "TextFieldDoubleValidator"},
            {"com.kestrova.CAITaskSchedulerSetting", "CAITaskSchedulerSetting", "CAITaskSchedulerSetting"},
            {"com.kestrova.CAITaskScheduler", "CAITaskScheduler", "CAITaskScheduler"},
            {"com.kestrova.CKVWaveChart", "CKVWaveChart", "CKVWaveChart"},
            {"com.kestrova.QFormulatorEditItem", "QFormulatorEditItem", "QFormulatorEditItem"},
            {"com.kestrova.CVPBlock", "CVPBlock", "CVPBlock"},
        };
        for (const auto &row : rows)
            QTest::newRow(row.name) << row.uri << row.name << row.cls;
    }

    void typeIsCreatable()
    {
        QFETCH(QString, uri);
        QFETCH(QString, qmlName);
        QFETCH(QString, className);
        // The engine comes first and the created object last, so the object is destroyed before
        // the component and the engine it depends on.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The first row yields "import com.kestrova.CDrawPanel 1.0" and then "CDrawPanel {}".
        // Version 1.0 is fixed, so a type registered only under another major version fails here.
        component.setData(QStringLiteral("import %1 1.0\n%2 {}\n").arg(uri, qmlName).toUtf8(), QUrl());
        // create() leaves the root object to the caller, hence the unique_ptr. It returns null on
        // an unknown module or type, and errorString() then says which.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        // Compares the exact class, so a type registered under the right name with the wrong C++
        // class is caught.
        QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);
    }

    // Goes one step beyond creation: the cast shows that C++ code can use the QML object as a
    // QFormulatorEditItem, and the MathML must read back letter for letter.
    void formulaEditorCastsAndKeepsText()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import com.kestrova.QFormulatorEditItem 1.0\n"
                          "QFormulatorEditItem { text: \"<math><mi>x</mi></math>\" }\n",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *editor = qobject_cast<QFormulatorEditItem *>(object.get());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("<math><mi>x</mi></math>"));
        // Text set by the page is the starting state and not an edit, so the modified flag has to
        // stay clear.
        QVERIFY(!editor->isModified());
    }
};

VMC_TEST_CLASS(TestQmlTypes)
#include "tst_qmltypes.moc"
