#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"
#include "blockrunner/blocks/VPTimedRun.h"

#include <functional>

// What the speech, dialog and question blocks share: the bubble shown for a
// number of seconds, and the popup that holds its script until the person has
// finished with it. Popups are one at a time per document: a block waits while
// any of them is open.
class CVPLooksSpeechBlock : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPLooksSpeechBlock(CBlockrunner *engine, QObject *parent);

protected:
    // A bubble with MESSAGE for SECS seconds, through `command` ("looks_say" or
    // "looks_think"): shown on the first run, hidden on the first run after the
    // time has passed; every run spends its tick.
    void runTimedBubble(const QString &command, CVPInput &message, CVPInput &secs,
                        CVPTimedRun &run, bool &done, bool &yield, bool &hasValue,
                        const QString &trackGuid);
    // One run of a popup block. While no popup is asked for: waits for the
    // document's popups to close, then `ask` evaluates the inputs and sends the
    // command (false when a reporter was not done: the flags are already set).
    // Once asked: done when `finished` says so.
    void runPopup(CVPPolledRun &asked, const std::function<bool()> &ask,
                  const std::function<bool()> &finished, bool &done, bool &yield,
                  bool &hasValue);
};
