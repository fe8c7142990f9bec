/*
 * An empty struct that web/Page.cpp and net/Client.cpp both include.
 */
#pragma once

struct Page {};
