#pragma once

#include <QString>

// Which optional functions this build offers. The panels hide what it
// refuses; the channel list and the plug-in front ask it too. The answer
// depends on the name alone, compared exactly: a name outside the table of
// switched-off functions is offered.
class CSupportFunctionController
{
public:
    // Functions switched off in the table may be switched on by name for
    // trials and screenshots: VMC_ENABLE_FUNCTIONS=warp,control_warp.
    static bool isSupportFunction(const QString &name);
};
