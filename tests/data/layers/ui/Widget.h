/*
 * Sits between Base and View, adding no members of its own.
 */
#pragma once

#include "util/Base.h"

struct Widget : Base {};
