// bench_vpfront [blocks] [calls]: checkBlockPos on a page program of `blocks`
// stack blocks (1000 by default) in columns, the dragged block far from all of
// them (the whole index is walked, the worst case) and then right under the
// last one in id order. Prints the time per call; a drag frame lasts 16 ms.

#include "vpfront/KVVPController.h"
#include "vpfront/VPProgramJson.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/UndoRedo.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>

namespace {

QString programOf(int blocks)
{
    QJsonArray array;
    for (int i = 0; i < blocks; ++i) {
        const int column = i / 50;
        const int row = i % 50;
        array.append(QJsonObject{{"id", QStringLiteral("b%1").arg(i, 5, 10, QLatin1Char('0'))},
                                 {"opcode", "motion_movesteps"},
                                 {"x", QString::number(column * 220)},
                                 {"y", QString::number(row * 40)},
                                 {"w", "200"},
                                 {"h", "40"},
                                 {"blockType", i % 50 == 0 ? 1 : (i % 7 == 0 ? 3 : 0)},
                                 {"embraceTopHeight", "40"},
                                 {"buckBlock", true},
                                 {"topLevel", row == 0},
                                 {"next", row < 49 ? QStringLiteral("b%1").arg(i + 1, 5, 10, QLatin1Char('0')) : ""},
                                 {"parent", row > 0 ? QStringLiteral("b%1").arg(i - 1, 5, 10, QLatin1Char('0')) : ""}});
    }
    return vpjson::compact(QJsonObject{{"blocks", array}});
}

double perCall(CKVVPController &vp, int calls, double x, double y)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < calls; ++i) {
        vp.checkBlockPos(QVariant(), {"drag"}, 0, x + (i % 2), y, 200, 40, false, 0, "drag");
        if (vp.existedGrayBlock())
            vp.resetBlockCheck();
    }
    return double(clock.nsecsElapsed()) / 1e6 / calls;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int blocks = argc > 1 ? atoi(argv[1]) : 1000;
    const int calls = argc > 2 ? atoi(argv[2]) : 2000;
    CreateFramework(0);
    IDocument *doc = GetFramework()->newDocument(0, QString());
    GetFramework()->setCurrentDocument(doc);
    vpjson::setProgram(doc->getCurrentPage(), programOf(blocks));
    CKVVPController vp;
    vp.startCheckBlockPos();
    const double far = perCall(vp, calls, 1e6, 1e6);
    // Under the last block of the last column: every earlier id is evaluated first.
    const int last = blocks - 1;
    const double near = perCall(vp, calls, (last / 50) * 220, (last % 50) * 40 + 45);
    vp.stopCheckBlockPos();
    std::printf("checkBlockPos, %d blocks: %.3f ms per call with no target, %.3f ms with the last id as target "
                "(%.1f%% of a 16 ms frame)\n",
                blocks, far, near, 100.0 * qMax(far, near) / 16.0);
    CUndoRedo::GetInstance()->clear();
    ReleaseFramework();
    return 0;
}
