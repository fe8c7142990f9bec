#include "api/Logging.h"
#include "edit/EditorCore.h"

#include "fmlcore/FS_TextStyles.h"
#include "fmlcore/QFormulatorItem.h"
#include "hutils/hutils.h"
#include "style/Snapshot.h"

#include <atomic>

Q_LOGGING_CATEGORY(lcFml, "fmlcore")

namespace {

std::atomic<bool> coreReady{false};
std::atomic<bool> engineChosen{false};

} // namespace

namespace fml {

void ensureCore()
{
    if (coreReady.exchange(true))
        return;
    // The entity and operator tables are static data; the style table is made here.
    getProjectGlobalsStorage();
}

} // namespace fml

void QFormulatorItem::initFormulatorCore()
{
    fml::ensureCore();
}

bool StartUpFDE(FmlDrawEngineTypes type)
{
    if (type != FmlDrawEngine_QPainter)
        return false;
    fml::ensureCore();
    if (!engineChosen.exchange(true))
        qCDebug(lcFml) << "drawing engine: QPainter";
    // The math font and the first snapshot; before the application object
    // exists this waits for the first formula that is measured.
    fml::StyleSnapshots::current();
    return true;
}
