#pragma once

// The host's thread pool, for the synthesis that a render runs inside the process call
// (Instance::lendPool). CLAP lets a plug-in ask for it only from there: the worker's
// syntheses in real time keep their own thread.
#include "abi/clap_studio_abi.h"
#include "parallel.h"

struct HostPool final : tarnel::TaskPool {
    const clap_host_t* host = nullptr;
    const clap_host_thread_pool_t* pool = nullptr;  // null: the host has none
    void (*task)(void*, int) = nullptr;             // the batch under way
    void* ctx = nullptr;
    int count = 0;

    bool run(int count, void (*fn)(void*, int), void* c) override;
    // [host's pool threads] One task of the batch under way.
    void exec(uint32_t index) const;
};
