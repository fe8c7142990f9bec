#pragma once

// Runs script in a page and waits for its value.

#include <QVariant>
#include <QWebEnginePage>
#include <QtTest>

#include <memory>
#include <utility>

namespace webpagestest {

// The value of script in the page, once it has run (invalid after 30 s).
inline QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    auto result = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    page->runJavaScript(script, [result](const QVariant &value) { *result = {true, value}; });
    if (!QTest::qWaitFor([&result] { return result->first; }, 30000))
        return QVariant();
    return result->second;
}

} // namespace webpagestest
