#pragma once

class IFramework;

// Configures the framework object the library made, in the order the library
// expects: version, desktop size, options, the object factory (a new
// CKvCallback, never deleted) and the two plain callbacks, the scales
// (width / 1024, height / 768), the interface font, start and the physical
// resolution. False when the library made no framework object: start-up
// cannot go on without one.
bool configureFramework(IFramework *framework, int desktopWidth, int desktopHeight, double dpiX, double dpiY);
