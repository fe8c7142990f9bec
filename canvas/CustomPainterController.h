#pragma once

#include "util/KVPainterCatalog.h"

#include <QObject>
#include <QString>
#include <QVariant>

// The catalogue of the user's own brushes ("custom_painter_brush.json" in the
// painter folder), which the brush panel lists as the catalogue "custom".
//
// Making brushes needs the brush engine's canvas binding, which is not built
// yet: the catalogue is always empty, a request to add a brush is logged and
// answered false, and delete and rename have nothing to act on.
class CCustomPainterController : public QObject, public IKVCustomPainterCatalog
{
    Q_OBJECT

public:
    CCustomPainterController();
    ~CCustomPainterController() override;

    bool isEmpty() const override;
    bool isCustomCatalog() const override;
    // {"custom": {"icon", "kpp", "name"}} for a catalogue of user brushes; an
    // empty map otherwise.
    QVariant getCustomPainterItems() const override;
    // The highest number among the brushes' default names, 0 when none.
    int getMaxCustomPainterNumber() const;
    // Creates a brush from a picture (or the page's selection when the path is
    // empty); false when none was made.
    bool addCustomPainter(const QString &name, int keepColor, const QString &sourcePath) override;
    void deleteCustomPainter(int index) override;
    void renameCustomPainter(int index, const QString &name) override;

    int getCustomPainterCount() const override { return getMaxCustomPainterNumber(); }
    // The number after which the next default brush name is counted.
    void setCustomPainterSeq(int highest) override;
    static int customPainterSeq();
};
