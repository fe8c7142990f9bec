// Seam opening PSD files, for file formats: such a file opens nothing | the user
// is told so.

// Not part of the seam.
void openPsd() {}

void openPsb()
{
    // Seam opening PSD files, for file formats: also here.
}
