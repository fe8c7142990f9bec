/*
 * An empty but complete type, which Brush needs to hold one by value.
 */
#pragma once

struct Image {};
