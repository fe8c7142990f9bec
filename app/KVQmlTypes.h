#pragma once

// Registers the program's own QML types, version 1.0, each in its own module
// (mostly "com.kestrova." + the type name). Once, at start-up, before the
// first QML scene is loaded.
void registerQmlTypes();
