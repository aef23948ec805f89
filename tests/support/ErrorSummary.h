#pragma once

#include "platform/InOutError.h"

#include <string>

namespace zelbo::test {

// A failure as the front ends tell it apart: its kind, the number shown for
// kind Other ("Other 1005"), and whether an in-place rewrite left the file
// incomplete (", left incomplete").
inline std::string ErrorSummary(const EInOutError& error) {
    std::string summary;
    switch (error.Kind()) {
    case TErrorKind::NotFound:
        summary = "NotFound";
        break;
    case TErrorKind::BadName:
        summary = "BadName";
        break;
    case TErrorKind::TooManyOpen:
        summary = "TooManyOpen";
        break;
    case TErrorKind::AccessDenied:
        summary = "AccessDenied";
        break;
    case TErrorKind::Locked:
        summary = "Locked";
        break;
    case TErrorKind::DiskFull:
        summary = "DiskFull";
        break;
    case TErrorKind::BrokenPipe:
        summary = "BrokenPipe";
        break;
    case TErrorKind::Stalled:
        summary = "Stalled";
        break;
    case TErrorKind::NoReader:
        summary = "NoReader";
        break;
    case TErrorKind::Other:
        summary = "Other " + std::to_string(ShownErrorNumber(error.NativeCode()));
        break;
    }
    if (error.LeftIncomplete())
        summary += ", left incomplete";
    return summary;
}

} // namespace zelbo::test
