#pragma once

#include <QVariantMap>
#include <QVector>

class CKVRootObject;
class QWidget;

// What the adjustment-layer controller asks of the window: the selection it
// edits, the undo step of a layer's parameters, the layer row's picture, and
// the picture's histograms. imaging/ may not include the window.
class IAdjustLayerHost
{
public:
    // The window, whose invokable methods (tool switch, empty-selection
    // warning) the controller calls by name.
    virtual QWidget *windowWidget() = 0;
    virtual CKVRootObject *getSelectedObject() = 0;
    // The layer list draws the object's row picture again (its look changed).
    virtual void updateLayerThumbnail(CKVRootObject *obj) = 0;
    // Raised while the controller adds a layer, so that the selection of the
    // new layer switches no tool.
    virtual void setCreatingImage(bool creating) = 0;
    // The layer list's record of the selection around the one undo step of a
    // new layer: before it (the selection is cleared) and after it.
    virtual void recordLayersBeforeCommand() = 0;
    virtual void recordLayersAfterCommand() = 0;
    // Nothing was pushed after all: the record started before lapses.
    virtual void dropLayersCommandRecord() = 0;
    // The active tool's type number; -1 without a tool controller.
    virtual int activeToolType() const = 0;
    // Pushes one undo step that sets `after` among the object's other
    // parameters (kind 3: "effectlayer_params", re-drawn) and `before` on
    // undo; false when none was pushed.
    virtual bool pushOtherParamCommand(CKVRootObject *obj, const QVariantMap &after, const QVariantMap &before,
                                       int kind) = 0;
    // The current document's colour space: 0 RGB, 1 CMYK.
    virtual int getDocColorSpace() const = 0;
    // Five channels of 256 counts (composite first) of the current image and
    // whether the document is CMYK; false when there is none.
    virtual bool getHistoGramValue(QVector<QVector<int>> &histograms, bool &isCmyk) = 0;

protected:
    virtual ~IAdjustLayerHost() = default;
};
