/*
 * Fills a string from the system's preferred generator in one call, and throws an EInOutError
 * carrying the status when that fails.
 */
#include <windows.h>
#include <bcrypt.h>

#include "platform/errors.h"
#include "platform/secure_random.h"

namespace vsk::platform {

std::string SecureRandomBytes(std::size_t size) {
    std::string out(size, '\0');
    if (size == 0) return out;
    const NTSTATUS status = BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(out.data()), static_cast<ULONG>(size),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    // An NTSTATUS below zero is a warning or an error; zero and above mean success.
    if (status < 0) {
        EInOutError e("No random bytes from the system (BCryptGenRandom)");
        e.reason = "status " + std::to_string(static_cast<long>(status));
        throw e;
    }
    return out;
}

}  // namespace vsk::platform
