/*
 * Words a table's strength in bits as one line, counting either independent characters or whole
 * lines that must hold each class.
 */
#include "cli/Strength.h"

#include "cli/Messages.h"
#include "engine/EachClass.h"

#include <cmath>
#include <cstdio>

namespace zelbo::cli {

namespace {

// snprintf cuts a number too long for the buffer instead of overrunning it. Fixed(5.954, 2) gives
// 5.95.
std::string Fixed(long double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*Lf", decimals, value);
    return text;
}

} // namespace

std::string StrengthReport(TLanguage language, const TTableJob& job) {
    const std::string_view pool = job.Pool;
    const TTableLayout& layout = job.Layout;
    const auto rows = static_cast<long double>(layout.Rows);
    const std::string characters = Counted(language, pool.size(), TNoun::Character);
    if (job.EachClass) {
        const TCharacterClasses classes(pool);
        const long double perLine = EachClassLineBits(classes.Sizes(), layout.Cols);
        return Text(language, TMessage::StrengthEachClass,
                    {characters, Counted(language, classes.Count(), TNoun::CharacterClass),
                     Fixed(perLine, 2), Fixed(perLine * rows, 2)});
    }
    // A pool of 64 gives 6 bits per character; with 20 columns and 10 rows that is 120 per line
    // and 1200 for the table.
    const long double perCharacter = std::log2(static_cast<long double>(pool.size()));
    const long double perLine = perCharacter * static_cast<long double>(layout.Cols);
    return Text(language, TMessage::Strength,
                {characters, Fixed(perCharacter, 4), Fixed(perLine, 2), Fixed(perLine * rows, 2)});
}

} // namespace zelbo::cli
