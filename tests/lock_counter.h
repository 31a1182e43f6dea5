#pragma once

// Counts pthread mutex locks made on this thread while a Scope is alive; the test binary
// that includes lock_counter.cpp interposes pthread_mutex_lock and pthread_mutex_trylock
// for every module of the process, the dlopened plug-in included.
namespace locks {

long current();
void enable(bool on);

class Scope {
public:
    Scope() : start_(current()) { enable(true); }
    ~Scope() { enable(false); }
    long count() const { return current() - start_; }

private:
    long start_;
};

}  // namespace locks
