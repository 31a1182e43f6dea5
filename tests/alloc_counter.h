#pragma once

// Counts heap allocations made on this thread while a Scope is alive. The test binary
// that includes alloc_counter.cpp replaces the global operator new.
namespace allocations {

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

}  // namespace allocations
