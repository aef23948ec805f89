// A Windows header outside platform/win32/: the include check must refuse it.
#include <windows.h>
