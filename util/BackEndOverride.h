#pragma once

#include <QString>

// Where a walk or a test points the program's back end and relay instead of
// the installation's addresses: the variables VMC_BACKEND_URL and
// VMC_RELAY_HOST, else the keys "backend" and "relay" of
// $XDG_CONFIG_HOME/velmoracode/backend.conf, read only when its owner alone
// may read or write it. The back end must be https, the relay a host (with an
// optional port) or a wss address; anything else is refused. The file's keys
// "partner", "accountcentre", "cloudprinting" and "aigcweb" point the web pages
// the program shows (https, like the back end). Nothing here turns
// certificate checks off.
struct CBackEndOverride
{
    QString backEnd;   // "https://host[:port]" without a trailing "/", or empty
    QString relayHost; // "host[:port]", or empty
    // The web pages' base addresses, each "https://host[:port][/path]" or empty.
    QString partner;
    QString accountCentre;
    QString cloudPrinting;
    QString aigcWeb;

    bool isEmpty() const
    {
        return backEnd.isEmpty() && relayHost.isEmpty() && partner.isEmpty() && accountCentre.isEmpty()
               && cloudPrinting.isEmpty() && aigcWeb.isEmpty();
    }

    // Reads the variables and the file now.
    static CBackEndOverride read();
    // The file's path.
    static QString filePath();
};
