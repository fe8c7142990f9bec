#pragma once

// Every public header of the framework library.

#include "framework/FrameworkGlobal.h"

#include "framework/BaseObject.h"
#include "framework/BlockEngine.h"
#include "framework/CrashHandler.h"
#include "framework/CubicSplineData.h"
#include "framework/EffectLayerParams.h"
#include "framework/GuideManager.h"
#include "framework/IAppSetting.h"
#include "framework/IDocument.h"
#include "framework/IFramework.h"
#include "framework/IFrameworkNotify.h"
#include "framework/IKvCallback.h"
#include "framework/IKvPage.h"
#include "framework/ILayerSelectionSaver.h"
#include "framework/ILocalize.h"
#include "framework/JsonUtil.h"
#include "framework/KVRootObject.h"
#include "framework/LayerStyleParams.h"
#include "framework/ObjectTypes.h"
#include "framework/PageBgProp.h"
#include "framework/PsdLayerData.h"
#include "framework/ToolParamBlock.h"
#include "framework/UndoRedo.h"
#include "framework/ZipUtil.h"
