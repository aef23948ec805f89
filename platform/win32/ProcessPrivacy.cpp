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
    // The owner of an object may always change its access list, unless an
    // entry for OWNER RIGHTS says what the owner may: without it, another
    // process of the user could give itself back every right.
    std::vector<unsigned char> ownerRights(SECURITY_MAX_SID_SIZE);
    DWORD ownerRightsSize = static_cast<DWORD>(ownerRights.size());
    if (!CreateWellKnownSid(WinCreatorOwnerRightsSid, nullptr, ownerRights.data(), &ownerRightsSize))
        return;

    EXPLICIT_ACCESSW allowed[2]{};
    const PSID trustees[2] = {reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid,
                              ownerRights.data()};
    for (int i = 0; i < 2; ++i) {
        allowed[i].grfAccessPermissions =
            PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE;
        allowed[i].grfAccessMode = SET_ACCESS;
        allowed[i].grfInheritance = NO_INHERITANCE;
        allowed[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
        allowed[i].Trustee.TrusteeType = i == 0 ? TRUSTEE_IS_USER : TRUSTEE_IS_WELL_KNOWN_GROUP;
        allowed[i].Trustee.ptstrName = static_cast<LPWSTR>(trustees[i]);
    }
    PACL acl = nullptr;
    if (SetEntriesInAclW(2, allowed, nullptr, &acl) != ERROR_SUCCESS)
        return;
    SetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT,
                    DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                    acl, nullptr);
    LocalFree(acl);
}

} // namespace zelbo
