#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelbo::test {

inline constexpr uid_t kNobody = 65534;
// A second ordinary user, for what one user may do to another.
inline constexpr uid_t kPlanter = 4242;

// Starts action as the user uid (group the same number, no others) in a
// child process, which exits with its result, or 125 when the switch failed.
template <class TAction> pid_t StartAs(uid_t uid, TAction&& action) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
            ::setresuid(uid, uid, uid) != 0)
            ::_exit(125);
        ::_exit(action());
    }
    return child;
}

// Waits for a child to end: its exit code, 126 when it died.
inline int ExitCodeOf(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
}

// Runs action as the user uid in a child process; its exit code, 125 when the
// switch failed, 126 when it died.
template <class TAction> int RunAs(uid_t uid, TAction&& action) {
    return ExitCodeOf(StartAs(uid, action));
}

// Runs action in a child process as the same user; its exit code, 126 when it died.
template <class TAction> int RunInChild(TAction&& action) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(action());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
}

template <class TAction> int RunAsNobody(TAction&& action) {
    return RunAs(kNobody, action);
}

} // namespace zelbo::test
