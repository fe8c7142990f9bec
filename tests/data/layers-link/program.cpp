// Supplies the definition that libraryWindows calls, and answers a constant 1.
int programWindowCount() { return 1; }
