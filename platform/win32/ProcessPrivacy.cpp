#include "platform/ProcessPrivacy.h"

#include <windows.h>

#include <aclapi.h>

#include <vector>

namespace zelbo {

void KeepProcessPrivate() {
    // Windows writes no crash dump of a process unless the user set that up;
    // what remains is other processes of the same user, which the default
    // access list lets read and write this one's memory. The process's own
    // access list keeps for the user only what Task Manager needs (see it,
    // wait for it, end it); administrators holding the debug privilege still
    // can. A failure leaves the process as it was, which is all that could
    // be done about it.
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    const bool known = size != 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size);
    CloseHandle(token);
    if (!known)
        return;
    PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;

    EXPLICIT_ACCESSW allowed{};
    allowed.grfAccessPermissions = PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE;
    allowed.grfAccessMode = SET_ACCESS;
    allowed.grfInheritance = NO_INHERITANCE;
    allowed.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    allowed.Trustee.TrusteeType = TRUSTEE_IS_USER;
    allowed.Trustee.ptstrName = static_cast<LPWSTR>(sid);
    PACL acl = nullptr;
    if (SetEntriesInAclW(1, &allowed, nullptr, &acl) != ERROR_SUCCESS)
        return;
    SetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT,
                    DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                    acl, nullptr);
    LocalFree(acl);
}

} // namespace zelbo
