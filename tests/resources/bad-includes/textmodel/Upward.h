// A layer the text model may not use: the include check must refuse it.
#include "delivery/Delivery.h"
