/*
 * Two run loops spread over many ticks: a bubble that hides after a time, and a popup that holds
 * its script. Both keep their progress in a run object owned by the caller, so an unstarted one
 * means the first step is still to do.
 */
#include "blockrunner/blocks/looks/VPLooksSpeechBlock.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksSpeechBlock::CVPLooksSpeechBlock(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
}

void CVPLooksSpeechBlock::runTimedBubble(const QString &command, CVPInput &message, CVPInput &secs,
                                         CVPTimedRun &run, bool &done, bool &yield,
                                         bool &hasValue, const QString &trackGuid)
{
    hasValue = false;
    if (!run.started()) {
        if (!evaluate({&message, &secs}, done, yield, hasValue, trackGuid))
            return;
        // The clock starts only after both inputs are evaluated, so a slow reporter does not
        // shorten the bubble's time.
        run.start(secs.number);
        send(command, {{QStringLiteral("VALUE"), true}, {QStringLiteral("MESSAGE"), message.text}});
        done = false;
        yield = true;
        return;
    }
    if (run.expired()) {
        send(command, {{QStringLiteral("VALUE"), false}});
        run.finish();
        done = true;
    } else {
        done = false;
    }
    yield = true;
}

void CVPLooksSpeechBlock::runPopup(CVPPolledRun &asked, const std::function<bool()> &ask,
                                   const std::function<bool()> &finished, bool &done,
                                   bool &yield, bool &hasValue)
{
    hasValue = false;
    if (!asked.started()) {
        if (m_pEngine && m_pEngine->ifPopUpWidgetFinish()) {
            if (!ask())
                return;
            // Started only once ask() succeeds; after a false return the next run asks again.
            asked.start();
        }
        done = false;
        yield = true;
        hasValue = false;
        return;
    }
    asked.poll(finished(), done, yield);
}
