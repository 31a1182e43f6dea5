// The clap.thread-pool extension: the tasks a host's pool runs for us.
#include "thread_pool.h"

#include "extensions.h"

bool HostPool::run(int tasks, void (*fn)(void*, int), void* c) {
    task = fn;
    ctx = c;
    count = tasks;
    const bool ran = tasks > 0 && pool->request_exec(host, uint32_t(tasks));
    task = nullptr;
    ctx = nullptr;
    count = 0;
    return ran;
}

void HostPool::exec(uint32_t index) const {
    if (task && index < uint32_t(count)) task(ctx, int(index));
}

namespace {

// [host's pool threads]
void tp_exec(const clap_plugin_t* plugin, uint32_t index) { rec(plugin).hostPool.exec(index); }

}  // namespace

const clap_plugin_thread_pool_t EXT_THREAD_POOL = {tp_exec};
