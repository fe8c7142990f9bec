/*
 * An empty struct that net/Client.cpp and web/Page.cpp both include.
 */
#pragma once

struct Client {};
