#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Page data handed to QML pages: "key=value" pairs joined by "&". Every value
// is written with "%", "&" and "=" percent-encoded, so a path or text holding
// them survives; ordinary data ("file=/home/ann/a.pdf") stays as it was. The
// pages' reader (PageData.js) decodes the same way as value() here.
class KvPageData
{
public:
    using Pairs = QList<QPair<QString, QString>>;

    static QString build(const Pairs &pairs);
    static QString encodeValue(const QString &value);
    // The first part whose key equals key ignoring case, decoded; a null
    // string when missing. A malformed escape leaves the value as written.
    static QString value(const QString &pageData, const QString &key);

private:
    KvPageData() = delete;
};
