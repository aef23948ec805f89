// A POSIX header outside platform/posix/: the include check must refuse it.
#include <unistd.h>
