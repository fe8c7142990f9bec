// The web engine tears its default profile down among the application's
// post routines, and under load that teardown now and then crashes inside the
// engine after every test has passed. This suite ends its process once the
// results are written (tests/common/TestMain.cpp).
extern "C" {
extern const bool vmcTestQuickExit;
const bool vmcTestQuickExit = true;
}
