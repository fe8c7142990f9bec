/*
 * Passes start-up settings, the object factory and two callbacks to the framework, starts it, then
 * sets one more option and the physical resolution.
 */
#include "app/FrameworkStart.h"

#include "app/KVCallback.h"
#include "util/KVAppSetting.h"

#include <framework/IFramework.h>

bool configureFramework(IFramework *framework, int desktopWidth, int desktopHeight, double dpiX, double dpiY)
{
    // Nothing has been touched yet when this returns false.
    if (!framework)
        return false;
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    framework->setVersion(QStringLiteral("1.0.0"));
    framework->setDesktopSize(desktopWidth, desktopHeight);
    framework->setStartupIntOption(16);
    // The framework keeps the factory without owning it; one serves the whole process.
    static CKvCallback objectFactory;
    framework->setObjectCallback(&objectFactory);
    framework->setPathCallback(&frameworkPathCallback);
    framework->setValueCallback(&frameworkValueCallback);
    // Width and height scale separately: a 1920 x 1080 desktop gives 1920 / 1024 = 1.875 here and
    // 1080 / 768 = 1.40625 for the height below.
    const float scale = float(desktopWidth) / 1024.0f;
    framework->setScale(scale, scale);
    framework->setHeightScale(float(desktopHeight) / 768.0f);
    framework->setStartupRealOption(10.0);
    framework->setDefaultFont(setting->getFontFamily(), 20);
    framework->start(true, true);
    framework->setStartupFlagOption(true);
    // Asks the library again instead of using the parameter, and skips the resolution if it
    // answers null.
    if (IFramework *current = GetFramework())
        current->setPhysicalDpi(dpiX, dpiY);
    return true;
}
