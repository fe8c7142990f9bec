#pragma once

// Who is told, before any reader sees it, that the back end answered a
// request with code 12 (the user's token has expired): it logs the user out
// and says so. The application instance registers one for the process
// (CHttpItem::setTokenExpiryHost); without one nothing is told.
class ITokenExpiryHost
{
public:
    virtual void onTokenExpired() = 0;

protected:
    virtual ~ITokenExpiryHost() = default;
};
