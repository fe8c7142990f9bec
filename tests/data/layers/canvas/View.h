/*
 * Ends the chain View, Widget, Base without adding members.
 */
#pragma once

#include "ui/Widget.h"

struct View : Widget {};
