#pragma once

#include <QColor>
#include <QString>
#include <QVariantMap>

// Settings the framework reads from the program's settings store. The slot
// order is fixed; the destructor is protected and non-virtual, so these are the
// interface's only virtual slots and it is never deleted through this type.
class IAppSetting
{
public:
    // Data folder; the framework's temporary files go to its "tmp/".
    virtual QString getAppDataPath(bool withFileScheme) = 0;
    // Defaults of new vector shapes.
    virtual QVariantMap getVectorShapeAttributes() = 0;
    virtual int getShapeType() = 0;
    virtual QVariantMap getShapeTypeAttributes(int type) = 0;
    virtual QString getShapeTypeName(int index) = 0;
    // Object mini tool bar on selection.
    virtual bool isShowToolBar() = 0;
    // Transform handles.
    virtual bool isShowDeformBox() = 0;
    // Size and angle readout near the cursor while dragging.
    virtual bool isShowMsgWithCursor() = 0;
    // Handle and cursor pictures.
    virtual QString getSkinPath(bool withFileScheme) = 0;
    // Written into stored documents.
    virtual QString getSoftWareVersion() = 0;
    virtual QColor getForegroundColor() = 0;
    virtual void setForegroundColor(QColor color) = 0;
    virtual QColor getBackgroundColor() = 0;
    virtual void setBackgroundColor(QColor color) = 0;
    // Limit of new page undo stacks, 0 = unlimited.
    virtual int getUndoLimit() = 0;

protected:
    ~IAppSetting() = default;
};
