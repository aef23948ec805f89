/*
 * Turns a request into a job by testing one rule after another and returning at the first that
 * fails. The pool comes first, then the column and row counts, then the intervals. The class rule
 * is last because it compares the pool with a column count already known to be positive.
 */
#include "engine/TableJob.h"

#include "engine/EachClass.h"
#include "engine/IntConversion.h"
#include "engine/Pool.h"

#include <cstdint>
#include <optional>

namespace zelbo {

namespace {

// A number of the request: text that does not convert reads as -1 and is
// refused like 0 or less.
std::optional<std::uint64_t> Positive(const std::string& text) {
    const std::int32_t value = StrToIntDef(text, -1);
    if (value <= 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(value);
}

} // namespace

std::variant<TTableJob, TRequestProblem> ReadTableJob(const TTableRequest& request) {
    TTableJob job{.Pool = BuildPool(request), .Layout = {}, .EachClass = request.EachClass};
    if (job.Pool.empty())
        return TRequestProblem::NoCharacters;
    const auto cols = Positive(request.ColsText);
    if (!cols)
        return TRequestProblem::BadCols;
    const auto rows = Positive(request.RowsText);
    if (!rows)
        return TRequestProblem::BadRows;
    job.Layout.Cols = *cols;
    job.Layout.Rows = *rows;
    // An interval counts only while its switch is on; off, the separator is.
    const struct {
        bool On;
        const std::string& Text;
        // A reference into job.Layout, so storing through it in the loop fills the layout although
        // the array is const.
        std::uint64_t& Every;
        TRequestProblem Problem;
    } intervals[] = {
        {request.ColSpaceOn, request.ColSpaceText, job.Layout.SpaceEvery,
         TRequestProblem::BadBlankInterval},
        {request.ColTabOn, request.ColTabText, job.Layout.TabEvery,
         TRequestProblem::BadTabInterval},
        {request.RowBlankOn, request.RowBlankText, job.Layout.BlankLineEvery,
         TRequestProblem::BadBlankLineInterval},
    };
    for (const auto& interval : intervals) {
        // The skipped field stays 0, which the layout takes as off, and its text goes unread.
        if (!interval.On)
            continue;
        const auto every = Positive(interval.Text);
        if (!every)
            return interval.Problem;
        interval.Every = *every;
    }
    // With three classes in the pool, 2 columns are refused and 3 pass.
    if (job.EachClass && job.Layout.Cols < TCharacterClasses(job.Pool).Count())
        return TRequestProblem::LineTooShortForEachClass;
    return job;
}

} // namespace zelbo
