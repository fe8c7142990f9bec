/*
 * Holds the framework, document and page a test works on, binds engines to them, and passes
 * property values through QDataStream. A test constructs PageFixture, adds an owner with addShape
 * and gives it to objectEngine, or takes pageEngine instead. getProperty and putProperty use the
 * same stream encoding in opposite directions.
 */
#pragma once

// A framework with one document and page whose object factory makes the real
// program displays (bubble, list, variable, timer), and helpers that bind
// engines to that page.

#include "ObjectTestKind.h"

#include "blockrunner/core/Blockrunner.h"

#include "Page.h"
#include "framework/framework.h"
#include "kvobjects/kvobjects.h"

#include <QBuffer>
#include <QDataStream>

#include <memory>

namespace enginetest {

class PageFixture
{
public:
    PageFixture()
    {
        // Set before newDocument, so objects made from then on pass through it. A type not listed
        // becomes a FakeObject that keeps its type and kind.
        fixture.callback.creator = [](int type, unsigned kind, bool isNew,
                                      IKvPage *) -> CKVRootObject * {
            switch (type) {
            case OT_BUBBLE:
                return createObject_vptalkthinkchart(0, int(kind), isNew);
            case OT_VP_LIST:
                return createObject_vplist(0, int(kind), isNew);
            case OT_VP_VARIABLE:
                return createObject_vpparameter(0, int(kind), isNew);
            case OT_VP_TIMER:
                return createObject_vptimer(0, int(kind), isNew);
            default:
                return new fwtest::FakeObject(type, int(kind), isNew);
            }
        };
        doc = GetFramework()->newDocument(0, QString());
        GetFramework()->setCurrentDocument(doc);
        // The helpers below dereference page, so the document must open with a current page that
        // is a CPage.
        page = dynamic_cast<CPage *>(doc->getCurrentPage());
    }
    ~PageFixture()
    {
        engines.clear(); // engines leave the page before it goes
    }
    PageFixture(const PageFixture &) = delete;
    PageFixture &operator=(const PageFixture &) = delete;

    fwtest::TestShapeObject *addShape(const QPointF &topLeft)
    {
        auto *obj = new fwtest::TestShapeObject; // 100 x 50, left half red
        page->addObject(obj, topLeft, false, false);
        return obj;
    }
    CBlockrunner *objectEngine(CKVRootObject *owner)
    {
        auto *engine = new CBlockrunner(owner, nullptr);
        engine->setBelongPage(page);
        engine->setBelongDocument(doc);
        // The fixture owns the engine from here on, and the caller's plain pointer ends with the
        // fixture.
        engines.emplace_back(engine);
        return engine;
    }
    // The page's own engine, made by the page for its program.
    CBlockrunner *pageEngine()
    {
        // Storing a program, even one without blocks, is what makes the page create its engine, so
        // it comes before getEngine. The engine is not added to engines, so the fixture does not
        // delete it.
        page->setNamedProperty(QStringLiteral("vpjson"),
                               QStringLiteral("{\"blocks\":[],\"broadcasts\":[]}"));
        return qobject_cast<CBlockrunner *>(page->getEngine());
    }

    fwtest::FrameworkFixture fixture;
    IDocument *doc = nullptr;
    CPage *page = nullptr;
    std::vector<std::unique_ptr<CBlockrunner>> engines;
};

template <typename T>
T getProperty(CKVRootObject *obj, int id)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        obj->GetSpecialProperty(id, out);
    }
    QDataStream in(bytes);
    // Stands as the answer when the object writes nothing: 0, false or an empty string.
    T value{};
    in >> value;
    return value;
}

template <typename T>
bool putProperty(CKVRootObject *obj, int id, const T &value)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << value;
    }
    QDataStream in(bytes);
    return obj->SetSpecialProperty(id, in, false);
}

inline QVariantMap cmd(const QString &name, const QVariantMap &args = {})
{
    QVariantMap map = args;
    // Inserted after the copy, so name wins over a "command" entry in args.
    map.insert(QStringLiteral("command"), name);
    return map;
}

} // namespace enginetest
