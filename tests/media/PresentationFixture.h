/*
 * Builds a three-page document in the framework, with one full-page colour per page, and makes it
 * the current one for a show to play. Constructing a ShowFixture does this and sets the play range
 * and mode to 0. A ShowHost then takes the place of the application: it lists page, progress and
 * finish calls in order, collects warning texts apart from them, and keeps the cancel callback for
 * the test to call.
 */
#pragma once

// A document of three pages for the page-show tests, a sound kind that notes
// the attributes it is sent, and a host that records progress and messages.

#include "ObjectTestKind.h"

#include "media/PresentationHost.h"
#include "util/KVAppSetting.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>

#include <QStringList>

#include <functional>

namespace showtest {

class ClickedSound : public fwtest::FakeObject
{
public:
    ClickedSound() : FakeObject(OT_SOUND) { m_objRect = QRectF(0, 0, 120, 80); }
    QList<int> attributes;
    // Notes the id and accepts the attribute without reading the stream.
    bool SetAttribute(int id, QDataStream &stream, bool record, bool undo) override
    {
        attributes << id;
        return true;
    }
    void OnQPainterDraw(QPainter *painter) override { painter->fillRect(m_objRect, Qt::green); }
};

// Red, green and blue pages (a full-page object each), so that frames tell them apart.
class PageObject : public fwtest::TestShapeObject
{
public:
    explicit PageObject(const QColor &colour) : m_colour(colour) { setRect(QRectF(0, 0, 1280, 720)); }
    void OnQPainterDraw(QPainter *painter) override { painter->fillRect(m_objRect, m_colour); }

private:
    QColor m_colour;
};

class ShowHost : public IPresentationHost
{
public:
    QStringList calls;
    QStringList messages;
    // Empty until showProgress() has been called; a later call replaces it.
    std::function<void()> cancel;
    // Called with each percentage the replay reports.
    std::function<void(int)> onProgress;

    QWidget *showParent() override { return nullptr; }
    void openPage(const QString &qmlName) override { calls << QStringLiteral("open ") + qmlName; }
    void closePage(const QString &qmlName) override { calls << QStringLiteral("close ") + qmlName; }
    void showProgress(int kind, std::function<void()> cancelled) override
    {
        calls << QStringLiteral("progress %1").arg(kind);
        cancel = std::move(cancelled);
    }
    // Percentages are passed on but not added to the calls, whose list therefore does not depend
    // on how many steps are reported.
    void reportProgress(int percent) override
    {
        if (onProgress)
            onProgress(percent);
    }
    void progressFinished() override { calls << QStringLiteral("finished"); }
    void showWarning(const QString &title, const QString &text) override { messages << text; }
};

struct ShowFixture
{
    ShowFixture()
    {
        GetFramework()->setEnabled(true);
        doc = GetFramework()->newDocument(0, QString());
        GetFramework()->setCurrentDocument(doc);
        doc->setSize(QSizeF(1280, 720));
        // Works for whatever number of pages a new document has. The colours are given out
        // afterwards by final position, so it does not matter where a page was inserted.
        while (doc->getPageCount() < 3)
            doc->createPage(0);
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < 3; ++i)
            doc->getPage(i)->addObject(new PageObject(colours[i]), QPointF(0, 0), false, false);
        // The settings object is shared by the whole process, so values left by an earlier test
        // are overwritten.
        CKVAppSetting *settings = CKVAppSetting::GetInstance();
        settings->setPlayRange(0);
        settings->setPlayMode(0);
    }

    // A member, so it is constructed before the constructor's body asks for the framework.
    fwtest::FrameworkFixture framework;
    IDocument *doc = nullptr;
};

} // namespace showtest
