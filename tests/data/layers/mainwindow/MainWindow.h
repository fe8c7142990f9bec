/*
 * Derives straight from Base, beside Widget, and adds nothing to it.
 */
#pragma once

#include "util/Base.h"

struct MainWindow : Base {};
