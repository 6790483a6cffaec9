/*
 * Runs storage commands on a GLib pool with a single exclusive thread and hands each result back
 * on the default main context. run heap-allocates a Job, and work fills in its result on the pool
 * thread and queues deliver. deliver then calls done on the main loop and deletes the Job.
 */
#include "storage_runner.hpp"

#if VELTRIN_HAVE_STORE
#include <veltrin/shell/storage_commands.hpp>
#endif

#include <memory>

namespace veltrin::shell {
namespace {

struct Job {
  std::string command;
  json::Object args;
  StorageRunner::Done done;
  std::expected<json::Value, std::string> result;
};

gboolean deliver(gpointer data) {
  std::unique_ptr<Job> job(static_cast<Job*>(data));
  job->done(std::move(job->result));
  return G_SOURCE_REMOVE;
}

void work(gpointer data, gpointer) {
  auto* job = static_cast<Job*>(data);
#if VELTRIN_HAVE_STORE
  job->result = runStorageCommand(job->command, job->args);
#else
  // Without the store, every command fails with this message, still delivered through done.
  job->result = std::unexpected(std::string("Secure storage is not available in this build."));
#endif
  g_main_context_invoke(nullptr, deliver, job);
}

}  // namespace

// One exclusive thread keeps the commands in arrival order.
StorageRunner::StorageRunner() : pool_(g_thread_pool_new(work, nullptr, 1, TRUE, nullptr)) {}

StorageRunner::~StorageRunner() {
  if (pool_) g_thread_pool_free(pool_, FALSE, TRUE);
}

void StorageRunner::run(std::string command, json::Object args, Done done) {
  auto* job = new Job{std::move(command), std::move(args), std::move(done), json::Value()};
  g_thread_pool_push(pool_, job, nullptr);
}

}  // namespace veltrin::shell
