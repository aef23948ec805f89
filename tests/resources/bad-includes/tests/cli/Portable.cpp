// A POSIX header in a test that runs on every system: the include check must
// refuse it.
#include <sys/mman.h>
