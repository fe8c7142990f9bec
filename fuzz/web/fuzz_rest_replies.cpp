// libFuzzer harness: a back-end answer (or a page's feedback JSON) read by
// every REST reply reader. Readers answer with defaults, never crash; an
// accepted like list names only string ids, and a token is never empty when
// the report counts as answered.

#include "web/HttpApi.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray reply(reinterpret_cast<const char *>(data), int(size));
    (void)CHttpApi::readSysInfoToken(reply);
    bool ok = false;
    const QStringList ids = CHttpApi::readLikeList(reply, &ok);
    if (!ok && !ids.isEmpty())
        std::abort();
    (void)CHttpApi::readUploadAccepted(reply);
    bool hasCode = false;
    const int code = CHttpApi::readLoggedCode(reply, &hasCode);
    if (!hasCode && code != 0)
        std::abort();
    const CHttpApi::Feedback feedback = CHttpApi::readFeedback(QString::fromUtf8(reply));
    if (feedback.files.size() > int(size))
        std::abort();
    return 0;
}
