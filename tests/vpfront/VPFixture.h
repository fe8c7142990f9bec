#pragma once

// A framework with one document and page (the real undo stack), test shapes
// to select, a program controller, and a window that records what the
// controller reports.

#include "ObjectTestKind.h"

#include "vpfront/KVVPController.h"
#include "vpfront/ProgramHost.h"
#include "vpfront/VPDocumentNotices.h"
#include "vpfront/VPProgramJson.h"

#include "framework/framework.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace vptest {

// Test JSON is written with single quotes.
inline QString j(const QString &singleQuoted)
{
    QString text = singleQuoted;
    text.replace(QLatin1Char('\''), QLatin1Char('"'));
    return text;
}

// A value of test JSON, as a variant (an object becomes a map, an array a list).
inline QVariant v(const QString &singleQuoted)
{
    const QJsonDocument doc = QJsonDocument::fromJson(("[" + j(singleQuoted) + "]").toUtf8());
    if (!doc.isArray())
        qFatal("bad test JSON: %s", qPrintable(singleQuoted));
    return doc.array().at(0).toVariant();
}

inline QVariantList records(const QString &singleQuotedArray)
{
    return v(singleQuotedArray).toList();
}

// Test JSON in the compact sorted form the program texts use.
inline QString program(const QString &singleQuoted)
{
    return vpjson::compact(QJsonDocument::fromJson(j(singleQuoted).toUtf8()).object());
}

class RecordingWindow : public IProgramHost
{
public:
    QWidget widget;
    QStringList calls;
    CKVRootObject *selected = nullptr;

    QWidget *windowWidget() override { return &widget; }
    void vpProgramStarted() override { calls << QStringLiteral("started"); }
    void vpProgramStopped() override { calls << QStringLiteral("stopped"); }
    void setCurrentModify(bool modified) override
    {
        calls << (modified ? QStringLiteral("modified") : QStringLiteral("unmodified"));
    }
    CKVRootObject *getSelectedObject() override { return selected; }
    // Without a script: Cancel, no folders, no file chosen.
    int showMsgBox(const QString &, const QString &, int, int) override { return 2; }
    QString getAppSaveDir() override { return QString(); }
    QString curDirectory() const override { return QString(); }
    QString chooseFileName(bool, const QString &, const QString &, const QString &) override { return QString(); }
};

// A window that answers the file dialog and the message boxes from a script.
class PromptWindow : public RecordingWindow
{
public:
    QString file;
    int answer = 0;
    QStringList boxes;
    int showMsgBox(const QString &, const QString &text, int buttons, int) override
    {
        boxes << QStringLiteral("%1:%2").arg(buttons).arg(text);
        return answer;
    }
    QString chooseFileName(bool, const QString &, const QString &, const QString &) override { return file; }
};

// The notices the document passed on, as "kind:arg,arg,..." (a list as "a|b").
class NoticeLog
{
public:
    explicit NoticeLog(IDocument *document)
        : spy(std::make_unique<QSignalSpy>(document->getNotifier(),
                                           SIGNAL(programScopeChanged(QString,QVariantList))))
    {
        if (!spy->isValid())
            qFatal("the document sends no program notices");
    }
    QStringList notices() const
    {
        QStringList out;
        for (const QList<QVariant> &call : *spy) {
            QStringList parts;
            for (const QVariant &argument : call.at(1).toList())
                parts << (argument.type() == QVariant::Bool ? (argument.toBool() ? "true" : "false")
                          : argument.type() == QVariant::StringList ? argument.toStringList().join('|')
                                                                     : argument.toString());
            out << call.at(0).toString() + ":" + parts.join(',');
        }
        return out;
    }
    void clear() { spy->clear(); }
    std::unique_ptr<QSignalSpy> spy;
};

class Fixture
{
public:
    Fixture()
    {
        GetFramework()->setEnabled(true);
        doc = GetFramework()->newDocument(0, QString());
        GetFramework()->setCurrentDocument(doc);
        page = doc->getCurrentPage();
        vp.setMainWindow(&window);
        vp.stopVPProgram(false); // binds the document, as the window does
    }

    fwtest::TestShapeObject *addShape(const QString &name = QString(), const QPointF &at = QPointF(10, 10))
    {
        auto *obj = new fwtest::TestShapeObject;
        page->addObject(obj, at, false, false);
        if (!name.isEmpty())
            obj->setOtherParams(QStringLiteral("object_name"), name);
        return obj;
    }
    void select(CKVRootObject *obj)
    {
        page->clearSelection();
        if (obj)
            page->selectObject(obj);
        window.selected = obj;
    }
    QString pageProgram() { return vpjson::programOf(page); }

    fwtest::FrameworkFixture framework;
    IDocument *doc = nullptr;
    IKvPage *page = nullptr;
    RecordingWindow window;
    CKVVPController vp;
};

} // namespace vptest
