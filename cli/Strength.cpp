#include "cli/Strength.h"

#include "engine/TableLayout.h"

#include <cmath>
#include <cstdio>

namespace zelbo::cli {

std::string StrengthReport(std::size_t poolSize, const TTableRequest& request) {
    const TTableLayout layout = TTableLayout::From(request);
    const long double perCharacter = std::log2(static_cast<long double>(poolSize));
    const long double perLine = perCharacter * static_cast<long double>(layout.Cols);
    const long double perTable = perLine * static_cast<long double>(layout.Rows);
    char line[200];
    std::snprintf(line, sizeof line,
                  "strength: %zu characters, %.4Lf bits per character, %.2Lf bits per line, "
                  "%.2Lf bits per table",
                  poolSize, perCharacter, perLine, perTable);
    return line;
}

} // namespace zelbo::cli
