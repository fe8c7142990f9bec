#pragma once

#include "ui/DialogPageNames.h"
