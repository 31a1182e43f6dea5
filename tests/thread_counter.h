#pragma once

// Counts events on the calling thread while a Scope is alive: the tests use it for heap
// allocations and mutex locks, counted by replacements of the functions that make them.
template <class Tag>
struct ThreadCounter {
    static inline thread_local bool counting = false;
    static inline thread_local long made = 0;

    static void hit() {
        if (counting) ++made;
    }

    class Scope {
    public:
        Scope() : start_(made) { counting = true; }
        ~Scope() { counting = false; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        long count() const { return made - start_; }

    private:
        long start_;
    };
};
