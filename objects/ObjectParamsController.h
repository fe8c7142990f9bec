#pragma once

#include <QVariantMap>

class CKVRootObject;
class IObjectParamsHost;

// The text and art-text panels' records and the shadow record, refreshed from
// the selected object whenever it is selected.
class CObjectParamsController
{
public:
    explicit CObjectParamsController(IObjectParamsHost *host);

    // The record, the panels' defaults filled in and, when the selection is of
    // the kind, its attributes over them.
    QVariantMap getTextParam();
    QVariantMap getArttextParam();
    // The shadow record becomes obj's other parameters.
    void refreshShadowState(CKVRootObject *obj);

    // The fill record an object reports as "fill_data", read into the panel
    // keys: "fill_type", "fill_record_color" and, withGradient, the stops,
    // kind and end points of a gradient. Bytes that are no fill record add nothing.
    static QVariantMap fillKeysOf(const QVariantMap &attributes, bool withGradient);

private:
    IObjectParamsHost *m_host;
};
