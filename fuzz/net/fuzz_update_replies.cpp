// libFuzzer harness: what the update check and the automatic login read from
// the back end. The first byte picks the reader (0 the update answer, 1 the
// automatic-login answer, 2 a Content-Range line, 3 a Content-Length value),
// the rest is its input. Each must answer or refuse, never crash, and what it
// accepts must keep the rules its callers rely on.

#include "net/update/ContentRange.h"
#include "net/update/FileUpdateRequestController.h"
#include "net/update/StartUpHost.h"
#include "net/update/StartUpThread.h"
#include "net/update/UpgradeBusiness.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication *app = new QCoreApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    switch (data[0] % 4) {
    case 0: {
        UpdateQueryResult result;
        if (UpdateQueryResult::read(input, &result)) {
            // Whatever it offers, the comparison answers.
            upgradeBusinessImp::isNewerThan(result.versionNum, QStringLiteral("3.0.1.240722"));
            upgradeBusinessImp::isNewerThan(QStringLiteral("3.0.1.240722"), result.versionNum);
        }
        break;
    }
    case 1: {
        AutoLoginProfile profile;
        int code = 0;
        QString problem;
        const CStartUpThread::Reply reply = CStartUpThread::readAutoLoginReply(input, &profile, &code, &problem);
        if (reply == CStartUpThread::Reply::Refused && code == 0)
            abort();
        if (reply != CStartUpThread::Reply::Accepted && (profile.hasName || profile.hasAccount))
            abort();
        break;
    }
    case 2: {
        ContentRange range;
        if (ContentRange::read(input, &range)
            && (range.first < 0 || range.last < range.first || (range.total >= 0 && range.total <= range.last)
                || range.length() <= 0))
            abort();
        break;
    }
    default:
        if (readContentLength(input) < -1)
            abort();
        break;
    }
    return 0;
}
