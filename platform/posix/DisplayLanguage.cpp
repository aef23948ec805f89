/*
 * Names no display language here: the result is an empty string.
 */
#include "platform/DisplayLanguage.h"

namespace zelbo {

std::string SystemDisplayLanguage() {
    return {};
}

} // namespace zelbo
