#pragma once

#include <string>

// One copy of the bridge at a time: the first copy holds an exclusive
// flock on a lock file in a folder only its user can write and writes its
// process id there; a later copy finds the lock taken, asks the first
// (SIGUSR1) to come to the front and is turned away. The lock goes with
// the process.
class KvaneSingleInstance {
public:
    // "KvanePalette.lock" in the first private folder of: $XDG_RUNTIME_DIR,
    // "kvane-UID" in $TMPDIR (else /tmp), made 0700 when missing, and the
    // event log's folder. A folder is private when it is a real folder (no
    // link) of this user that nobody else may enter or write.
    static std::string LockPath();
    // Whether the folder is private as LockPath means it.
    static bool IsPrivateFolder(const std::string& folder);
    // 0 when this copy now holds the lock; 2000 when another copy holds it
    // (it was asked to come to the front when the lock file is this user's
    // and its process id names a process of this user); 1016 (logged) when
    // the lock file cannot be opened or belongs to another user.
    [[nodiscard]] static int Enforce(const std::string& lockPath);
    // Whether another copy asked this one to come to the front since the
    // last call.
    static bool TakeFrontRequest();
};
