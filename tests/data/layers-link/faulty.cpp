// Gets its answer from programWindowCount, declared but not defined here, so linking needs another
// object.
int programWindowCount();

int libraryWindows() { return programWindowCount(); }
