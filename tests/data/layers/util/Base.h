/*
 * The empty root from which Widget and MainWindow derive directly.
 */
#pragma once

struct Base {};
