// Answers a constant and calls nothing, so it links without other objects.
int libraryAnswer() { return 42; }
