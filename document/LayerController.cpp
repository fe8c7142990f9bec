/*
 * Reads the style text stored on an object and reports whether it parses and switches on an
 * effect; a null object has none.
 */
#include "document/LayerController.h"

#include <framework/KVRootObject.h>
#include <framework/LayerStyleParams.h>

CLayerController::CLayerController(QObject *parent) : QObject(parent) {}

bool CLayerController::hasLayerStyle(CKVRootObject *obj) const
{
    if (!obj)
        return false;
    const QString text = obj->getOtherParams(QStringLiteral("layerStyleData")).toString();
    CLSLayerStyleAllParams style;
    // Parsing fills the style, so it must come before the question about its effects.
    return !text.isEmpty() && style.jsonToParams(text) && style.anyEffectEnabled();
}
