// CPage channels. No channel list is kept yet: every query answers empty.

#include "Page_p.h"

QVariantList &CPage::channelList()
{
    return d->channels;
}

CZoPageChannalInfo *CPage::getChannelInfo()
{
    return nullptr;
}

bool CPage::getColorChannelImage(QImageEx &out, int flags, int no)
{
    return false;
}

QString CPage::createChannelObject(const QImage &image, const QString &name, int indicate,
                                   const QColor &colour, int value)
{
    return QString();
}

CKVRootObject *CPage::addChannel(const QImage &image, const QString &name, int indicate,
                                 const QColor &colour, int value)
{
    return nullptr;
}

void CPage::channelUpdate(CKVRootObject *channel, bool b) {}

CKVRootObject *CPage::getChannelObject(const QString &handle)
{
    return nullptr;
}

void CPage::setChannelObjectVisible(CKVRootObject *channel, bool visible) {}

void CPage::setChannelObjectOptions(CKVRootObject *channel, const QString &name, int indicate,
                                    const QColor &colour, int value)
{
}

void CPage::selectChannelObject(CKVRootObject *channel, bool add, int flags) {}

void CPage::appendChannel(const QVariantMap &row) {}

void CPage::deleteSelectedChannels() {}

bool CPage::saveSelectionAsChannel(const QString &name)
{
    return false;
}

int CPage::loadableChannelCount()
{
    return 0;
}

bool CPage::loadChannelAsSelection()
{
    return false;
}

void CPage::commitChannelList(const QVariantList &rows, const QString &handle, bool undo,
                              bool sameDoc, const QString &undoKey)
{
}

bool CPage::mergeSpotChannels()
{
    return false;
}
