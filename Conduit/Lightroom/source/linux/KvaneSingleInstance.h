#pragma once

#include <string>

// One copy of the bridge at a time: the first copy holds an exclusive
// flock on a lock file in $XDG_RUNTIME_DIR and writes its process id
// there; a later copy finds the lock taken, asks the first (SIGUSR1) to
// come to the front and is turned away. The lock goes with the process.
class KvaneSingleInstance {
public:
    // "$XDG_RUNTIME_DIR/KvanePalette.lock", or a per-user file in /tmp
    // when the variable names no absolute folder.
    static std::string LockPath();
    // 0 when this copy now holds the lock; 2000 when another copy holds it
    // (it was asked to come to the front); 1016 (logged) when the lock
    // file cannot be opened.
    [[nodiscard]] static int Enforce(const std::string& lockPath);
    // Whether another copy asked this one to come to the front since the
    // last call.
    static bool TakeFrontRequest();
};
