#pragma once

// Records, in order, what a ready document asked of the tools, the motion
// playback, the program panel and the AI windows.

#include "document/DocumentReadyHost.h"

#include <QString>
#include <QStringList>

class FakeDocumentReadyHost : public IDocumentReadyHost
{
public:
    void clearMotionSettings() override { calls << QStringLiteral("clearMotion"); }
    void setStrawTool(bool enter) override { calls << (enter ? QStringLiteral("straw:on") : QStringLiteral("straw:off")); }
    bool isStrawToolCurrent() override { return tool == QLatin1String("straw"); }
    bool isSliceToolCurrent() override { return tool == QLatin1String("slice"); }
    void startSliceTool() override { calls << QStringLiteral("slice"); }
    void reapplyToolCursor() override { calls << QStringLiteral("cursor"); }
    void initProgramPanelLayout() override { calls << QStringLiteral("panelLayout"); }
    void restartMotionTimer() override { calls << QStringLiteral("motionTimer"); }
    void announceSelection(const QList<CKVRootObject *> &objects) override
    {
        calls << QStringLiteral("selection:%1").arg(objects.size());
    }
    void showDocumentAiDialogs() override { calls << QStringLiteral("aiDialogs"); }
    void settleNewDocumentProfile(IDocument *, bool cmyk, const QString &profileName) override
    {
        calls << QStringLiteral("profile:%1:%2").arg(cmyk ? QStringLiteral("CMYK") : QStringLiteral("RGB"), profileName);
    }
    int defaultZoomIndex() override { return 9; }
    void setZoomIndex(int index) override { calls << QStringLiteral("zoomIndex:%1").arg(index); }

    // "straw", "slice" or empty: the tool that is current.
    QString tool;
    QStringList calls;
};
