#pragma once
// Whether a Windows test program runs under Wine, whose system libraries
// (XmlLite among them) differ from Windows' own in a few places that the
// tests then name rather than fail on.
#ifdef _WIN32
#include <windows.h>
#endif

namespace vsk::test {

inline bool UnderWine() {
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

}  // namespace vsk::test
