#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The wire format of the cloud speech service: the signed web-socket URL, the
// one request, and the reply frames (16 kHz mono 16-bit PCM in Base64).
namespace SpeechService {

// wss://host/v2/tts?authorization=…&date=…&host=… signed with the API secret
// (HMAC-SHA256 over host, date and request line); every query value is
// percent-encoded (RFC 3986), the Base64 of the authorization too.
QString signedUrl(const QString &host, const QString &apiKey, const QString &apiSecret, const QDateTime &now);
// The date of the signature: RFC 1123 in English, whatever the locale.
QString httpDate(const QDateTime &now);

// The request as indented JSON; the text goes as Base64 of its UTF-8 bytes.
QByteArray requestJson(const QString &appId, const QString &voice, int speed, int pitch, int volume,
                       const QString &content);

// How one reply frame reads.
struct Reply
{
    enum Kind {
        Ignored,  // not JSON, no "code", or no "data"
        Refused,  // "code" is not the number 0
        BadAudio, // "audio" is not Base64
        Audio,
    };
    Kind kind = Ignored;
    int code = 0;
    int status = 0; // 2 on the last frame
    QByteArray audio;
};
Reply readReply(const QByteArray &message);

} // namespace SpeechService
