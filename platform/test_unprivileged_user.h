#pragma once
// An unprivileged user beside root, for the attack tests: a child process
// that has given up root for "nobody" and acts against root's command.
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace vsk::test {

// Why the machine cannot play an unprivileged user beside root, whose
// command is `beside`; empty when it can.
inline std::string WhyNoUnprivilegedUser(const std::string& beside) {
    if (::geteuid() != 0) return "needs root, to act as the unprivileged user \"nobody\" beside " + beside;
    if (!::getpwnam("nobody")) return "there is no user \"nobody\"";
    return {};
}

// Gives up root for "nobody" in a child process; false when any step failed,
// so that the child does not act as root by mistake.
inline bool BecomeNobody() {
    const passwd* nobody = ::getpwnam("nobody");
    return nobody && ::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0;
}

// Makes "nobody" the owner of `path`, as of a file or folder of the user's.
inline void GiveToNobody(const std::string& path) {
    const passwd* nobody = ::getpwnam("nobody");
    ::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid);
}

// Runs `act` as "nobody" in a child process; true when it did all it meant to.
inline bool AsNobody(const std::function<void()>& act) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (!BecomeNobody()) ::_exit(2);
        try {
            act();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vsk::test
