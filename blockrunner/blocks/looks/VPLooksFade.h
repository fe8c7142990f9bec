#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"
#include "blockrunner/blocks/VPTimedRun.h"

// The two fade blocks: over SECS seconds they hand the engine the owner's
// opacity as a fraction, one step per tick, from the start value to the end
// value (0 to 1 fading in, 1 to 0 fading out). Scratch has no fade: both export
// as a zero wait. A row each: the command, the direction, the program line.
class CVPLooksFade : public CVPLibraryBlock
{
    Q_OBJECT

public:
    struct Kind
    {
        const char *command;
        bool fadeIn;
        const char *python; // %1 the module, %2 the seconds
    };

    CVPLooksFade(CBlockrunner *engine, QObject *parent, const Kind &kind);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

    // The family's table.
    static const Kind kFadeIn, kFadeOut;

private:
    void sendFraction(double fraction);

    const Kind &m_kind;
    // A reporter that reads as no number gives a fade of no length.
    CVPInput m_secs =
        CVPInput::numberInput(QStringLiteral("SECS"), 0, QString(), CVPInput::Untested);
    CVPTimedRun m_run;
};
