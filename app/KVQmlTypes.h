#pragma once

// Registers the program's own QML types, each in its own module, version 1.0
// ("com.kestrova." + the type name). Once, at start-up, before the first QML
// scene is loaded.
void registerQmlTypes();
