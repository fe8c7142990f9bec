/*
 * Gives fixed answers to the window's REST calls, chosen by the path alone: parameters and body
 * are never read and no state is kept, so repeating a call gives the same answer. An unmatched
 * path returns false with *answer untouched.
 */
#include "FakeBackendWeb.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vmctest {

bool answerWebRequest(const FakeRequest &request, FakeAnswer *answer)
{
    const QByteArray &path = request.path;
    if (path == "/api/v1/common/operationInfo/report") {
        *answer = FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("token"), QStringLiteral("walk-temp-token")}});
        return true;
    }
    // The data is an array here, where the token and link answers carry an object.
    if (path == "/api/v1/materials/loveStatus") {
        *answer = FakeAnswer::envelope(0, QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("walk-liked")}}});
        return true;
    }
    if (path == "/api/v1/log/clientlog" || path == "/api/v1/materials/download" || path == "/api/v1/pc/saveloginrecord"
        || path == "/api/v1/pc/feedback") {
        *answer = FakeAnswer::envelope(0);
        return true;
    }
    if (path == "/api/v1/photo/shareLink" || path == "/api/v1/pc/activety/photo/save") {
        *answer = FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("url"), QStringLiteral("https://127.0.0.1/shared")}});
        return true;
    }
    return false;
}

} // namespace vmctest
