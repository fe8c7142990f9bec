/*
 * An empty struct without includes, so the header compiles on its own.
 */
#pragma once

struct Font {};
