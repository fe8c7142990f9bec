#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

class CObjectListModel;

// What choosing a picture file for one purpose asks of the window: the
// open-file dialogs and the commands that take the chosen file.
class IPictureChooserHost
{
public:
    // The open-file dialogs for pictures to add; empty when cancelled.
    virtual QString askPictureFile(const QString &filter) = 0;
    virtual QStringList askPictureFiles(const QString &filter) = 0;
    // The picture is loaded as a new object (kind "image").
    virtual void loadPicture(const QString &path) = 0;
    // The SVG file is loaded as a new object.
    virtual void loadSvg(const QString &path) = 0;
    // The page's (isPage) or the selection's fill.
    virtual void setFillProperty(bool isPage, int fillType, const QVariantMap &params) = 0;
    virtual void notifyVectorShapeFill(int type, const QVariantMap &params) = 0;
    // The picture browser's list and its default folder.
    virtual CObjectListModel *photoList() = 0;
    virtual QString browserDefaultFolder() = 0;

protected:
    virtual ~IPictureChooserHost() = default;
};
