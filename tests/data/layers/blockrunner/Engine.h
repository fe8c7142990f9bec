/*
 * An empty struct without a base or includes, complete on its own.
 */
#pragma once

struct Engine {};
