#pragma once

class IBlockEngineDriver;
class QString;

// Finds the block engine for the framework. The framework never links the engine
// library: the first time an engine is needed it loads "blockrunner" (from the
// folder of this library, the program's folder, then Qt's library paths), whose
// load registers its driver. Without a usable library programs do not run and
// the log says why, once.
namespace ProgramHost {

// The registered driver, loading the library first when none is registered.
IBlockEngineDriver *driver();
// The registered driver without trying to load anything.
IBlockEngineDriver *driverIfLoaded();
// Where the library was loaded from ("" when it was not).
QString loadedFrom();

} // namespace ProgramHost
