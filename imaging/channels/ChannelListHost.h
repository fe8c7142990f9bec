#pragma once

class IKvPage;

// What the channel list asks of the window: the page its rows come from.
class IChannelListHost
{
public:
    virtual IKvPage *currentPage() = 0;

protected:
    virtual ~IChannelListHost() = default;
};
