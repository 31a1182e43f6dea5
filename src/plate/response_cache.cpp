#include "response_cache.h"

#include <cmath>
#include <vector>

#include "ir_job.h"
#include "partitioner.h"
#include "response_rules.h"

namespace tarnel {

int32_t responseLength(double rate, double seconds) { return int32_t(std::lround(seconds * rate)); }

ResponseCache& ResponseCache::shared() {
    static ResponseCache cache;
    return cache;
}

IRSetPtr ResponseCache::find(double rate, const Plate& plate, double decay) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->rate == rate && it->decay == decay && samePlate(it->plate, plate)) {
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front().set;
        }
    return nullptr;
}

IRSetPtr ResponseCache::get(double rate, const Plate& plate, double decay, const SynthesisControl& how) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (IRSetPtr hit = find(rate, plate, decay)) return hit;
    }
    // A miss: the job's workspace (the spectrum, the head, the response) lives only
    // while it runs. Two threads missing the same key at once both synthesise; the
    // results are identical, and the one remembered first is the one both hand out.
    IRSetPtr set;
    {
        IRJob job;
        job.plate = plate;
        job.setup(rate, true, response::length(plate, decay).seconds);  // the response stays packed in the job's spectrum
        job.start(decay);
        if (how.threads > 1) {
            job.workParallel(how.threads, how.stop, how.pool);
            if (how.stop && how.stop->load()) return nullptr;
        } else {
            while (!job.work(how.slice))
                if (how.stop && how.stop->load()) return nullptr;
        }
        set = partitionResponse(job.spectrum.data(), job.irLen, how.threads, how.pool);
    }
    ++syntheses_;
    std::vector<IRSetPtr> evicted;  // released after the lock, like an unneeded `set`
    std::lock_guard<std::mutex> lock(mutex_);
    if (IRSetPtr first = find(rate, plate, decay)) return first;
    entries_.push_front({rate, plate, decay, set});
    size_t bytes = 0;
    for (const Entry& e : entries_) bytes += e.set->bytes();
    while (entries_.size() > 1 && (entries_.size() > CAPACITY || bytes > MAX_BYTES)) {
        bytes -= entries_.back().set->bytes();
        evicted.push_back(std::move(entries_.back().set));
        entries_.pop_back();
    }
    return set;
}

void ResponseCache::clear() {
    std::list<Entry> gone;
    std::lock_guard<std::mutex> lock(mutex_);
    gone.swap(entries_);
}

size_t ResponseCache::bytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t b = 0;
    for (const Entry& e : entries_) b += e.set->bytes();
    return b;
}

size_t ResponseCache::size() {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}

}  // namespace tarnel
