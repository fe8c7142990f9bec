#include "web/Page.h"
#include "net/Client.h"
