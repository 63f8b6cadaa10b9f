/*
 * Runs the caller's factory on a short-lived thread and waits for it, so the call is synchronous.
 * A Job on the caller's stack carries the factory in and the context or an error text out.
 */
#include "context_thread.h"

#include <pthread.h>

#include <cstring>
#include <exception>

namespace larkwheel_lib {
namespace {

struct Job {
    const std::function<larkwheel::config::Context()>* make;
    std::optional<larkwheel::config::Context> context;
    std::string panic;
};

void* thread_main(void* raw) {
    auto* job = static_cast<Job*>(raw);
    // Linux keeps 15 characters of a thread name.
    pthread_setname_np(pthread_self(), std::string(kContextThreadName).substr(0, 15).c_str());
    // An exception that left the thread's start function would end the process, so it is kept as
    // text instead.
    try {
        job->context = (*job->make)();
    } catch (const std::exception& error) {
        job->panic = error.what();
    } catch (...) {
        job->panic = "unknown error";
    }
    return nullptr;
}

}  // namespace

ContextOutcome build_context_on_thread(const std::function<larkwheel::config::Context()>& make) {
    Job job{&make, std::nullopt, {}};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kContextStackBytes);
    pthread_t thread;
    const int started = pthread_create(&thread, &attributes, thread_main, &job);
    pthread_attr_destroy(&attributes);
    if (started != 0) return ThreadStartError{std::strerror(started)};
    // The thread writes into `job` on this stack frame: the join must come before the reads and
    // before the return, and it makes a lock unnecessary.
    pthread_join(thread, nullptr);
    if (!job.context) return ContextPanic{job.panic};
    return std::move(*job.context);
}

}  // namespace larkwheel_lib
