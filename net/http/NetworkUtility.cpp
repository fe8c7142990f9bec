// Construction, the shape every request shares, the result download and the
// file digest. The request families live in NetworkUtility<Family>.cpp.

#include "net/http/NetworkUtility.h"

#include "net/http/NetworkUtilityPrivate.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

namespace netutil {

// Adds the items behind any query the address already has. A repeated name is appended as a second
// item and does not replace the first. For example, a token "a+b&c" goes out as token=a%2Bb%26c.
QString withQuery(const QString &url, const QList<QPair<QString, QString>> &items)
{
    QUrl address(url);
    QUrlQuery query(address);
    // Values go in percent-encoded, so a "+", "&" or "#" of a token stays its own.
    for (const auto &item : items)
        query.addQueryItem(item.first, QString::fromLatin1(QUrl::toPercentEncoding(item.second)));
    address.setQuery(query);
    return address.toString(QUrl::FullyEncoded);
}

QString withToken(const QString &url, const QString &token)
{
    return withQuery(url, {{QStringLiteral("token"), token}});
}

CHttpItem::Headers jsonHeaders()
{
    return {{QStringLiteral("Accept"), QStringLiteral("application/json")}};
}

QString networkErrorText()
{
    return translated("IDS_TEXT_NETWORK_ERROR", "Network error, please try again!");
}

QString downloadFailedText()
{
    return translated("IDS_TEXT_DOWNLOAD_FAILED", "Download failed, please try again!");
}

QString translated(const char *key, const char *fallback)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(fallback));
}

// The returned path ends in a slash, so callers append a file name directly. getAppDataPath() must
// likewise end in a separator, because "tmp/" is joined to it as plain text.
QString tmpFolder()
{
    const QString folder = CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("tmp/");
    QDir().mkpath(folder);
    return folder;
}

// Keeps each entry, path entries such as "imgfile" included. A value with no string form, such as
// a nested map, becomes an empty text.
CHttpItem::Fields textFields(const QVariantMap &params)
{
    CHttpItem::Fields fields;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        fields.insert(it.key(), it.value().toString());
    return fields;
}

// Uses the same "strResultFile" key that a success fills with a path, so a receiver can read it in
// either case.
QJsonObject failure(const QString &message)
{
    return {{QStringLiteral("message"), message}, {QStringLiteral("strResultFile"), QString()}};
}

} // namespace netutil

// The endpoint table is copied into m_table, so the caller's own table need not outlive this
// object.
CNetworkUtility::CNetworkUtility(const CServerUrlTable &table)
    : QObject(nullptr)
    , m_table(table)
{
}

CNetworkUtility::~CNetworkUtility() = default;

// The item is a child of this object and is deleted with it at the latest; the completions rely on
// that when they capture a plain this.
CHttpItem *CNetworkUtility::newItem()
{
    return new CHttpItem(this);
}

void CNetworkUtility::getJson(const QString &url, CHttpItem::Completion done, int timeoutSeconds)
{
    newItem()->sendRequest(url, netutil::jsonHeaders(), false, QStringLiteral("application/json"), QString(),
                           std::move(done), {}, timeoutSeconds);
}

void CNetworkUtility::postJson(const QString &url, const QJsonObject &body, CHttpItem::Completion done,
                               int timeoutSeconds)
{
    newItem()->sendRequest(url, netutil::jsonHeaders(), true, QStringLiteral("application/json"),
                           QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)),
                           std::move(done), {}, timeoutSeconds);
}

// The 45 seconds limit the silence between two progress reports, not the whole transfer, so a
// large result may take longer.
void CNetworkUtility::fetch(const QString &url, CHttpItem::Completion done, CHttpItem::Progress progress)
{
    newItem()->sendRequest(url, netutil::jsonHeaders(), false, QStringLiteral("application/json"), QString(),
                           std::move(done), std::move(progress), 45);
}

// Reads in blocks to keep memory use flat: 10000 bytes come as 4096, 4096 and 1808. An empty file
// skips the loop and yields the digest of no data.
bool CNetworkUtility::fileMd5(const QString &path, QString &md5)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Md5);
    qint64 left = file.size();
    while (left > 0) {
        const QByteArray block = file.read(qMin<qint64>(left, 4096));
        // An empty block before the expected size is reached means nothing more can be read;
        // without this exit, left would stay above zero and the loop would not end.
        if (block.isEmpty())
            break;
        hash.addData(block);
        left -= block.size();
    }
    file.close();
    md5 = QString::fromLatin1(hash.result().toHex());
    return true;
}
