#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QVariantMap>

// The process-wide client of the machine-translation web service. Each call of
// doTextTranslation sends one signed HTTPS request and ends in exactly one
// textTranslationFinished, whose first three arguments repeat the request's
// text and language codes. The service's host and account come from the
// user's account file or the environment ("translation", see
// servicekeys::readAccount); without a complete account a request fails at
// once and nothing is sent.
class CTextTranslationController : public QObject
{
    Q_OBJECT

public:
    static CTextTranslationController *GetInstance();

    // Reads "text", "from" and "to" (missing entries read as empty text) and
    // starts the request. Always true.
    Q_INVOKABLE bool doTextTranslation(QVariantMap params);

    // --- the signed request, open for its tests ---------------------------------
    // The fixed-length HTTP date of RFC 7231 in English, whatever the locale.
    static QString httpDate(const QDateTime &time);
    // The indented JSON body; the text goes as Base64 of its UTF-8 bytes.
    static QByteArray requestBody(const QString &appId, const QString &from, const QString &to,
                                  const QString &text);
    // "SHA-256=" and the Base64 of the body's SHA-256.
    static QString digest(const QByteArray &body);
    static QByteArray hmacSha256(const QByteArray &key, const QByteArray &message);
    // The "Authorization" value for the request signed with the secret.
    static QString authorization(const QString &host, const QString &apiKey,
                                 const QString &apiSecret, const QString &date,
                                 const QString &digest);
    // The translation in a reply body, and whether there is one: "code" must be
    // the number 0 and data.result.trans_result.dst present.
    static bool readReply(const QByteArray &body, QString &result);

    // The inactivity time-out of a request (10 s); tests shorten it.
    static int timeoutMs();
    static void setTimeoutMsForTest(int ms);

signals:
    void textTranslationFinished(QString strText, QString strFrom, QString strTo, bool bSuccess,
                                 QString strResult);

private:
    CTextTranslationController();
    void finish(const QString &text, const QString &from, const QString &to,
                QNetworkReply::NetworkError error, const QByteArray &body);
};
