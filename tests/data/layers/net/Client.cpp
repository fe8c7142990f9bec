#include "net/Client.h"
#include "web/Page.h"
