// Work on items 0..count-1 spread over several threads, with the results
// taken on the calling thread strictly in item order. A result waits in a
// window of at most `window` items past the oldest one not yet taken, so
// memory is bounded by the window, never by the count.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace quill::cli {

template <typename Result>
class OrderedPool {
 public:
  // work(item, worker) runs on worker `worker` (0..jobs-1) and must not
  // throw; take(item, result) runs on the calling thread in item order.
  using Work = std::function<Result(std::size_t item, int worker)>;
  using Take = std::function<void(std::size_t item, Result&& result)>;
  // Called on the calling thread while it waits for the next result, at
  // intervals of about `idle_interval`.
  using Idle = std::function<void()>;

  static void Run(std::size_t count, int jobs, std::size_t window,
                  const Work& work, const Take& take, const Idle& idle = {},
                  std::chrono::milliseconds idle_interval =
                      std::chrono::milliseconds(100)) {
    if (jobs < 1) jobs = 1;
    if (window < static_cast<std::size_t>(jobs)) window = jobs;
    if (jobs == 1 && !idle) {
      for (std::size_t i = 0; i < count; ++i) take(i, work(i, 0));
      return;
    }
    State state(window);
    std::vector<std::thread> workers;
    {
      // Joins the workers however the taking ends.
      struct Joiner {
        State& state;
        std::vector<std::thread>& workers;
        ~Joiner() {
          {
            std::lock_guard lock(state.mutex);
            state.stop = true;
          }
          state.room.notify_all();
          for (std::thread& t : workers) t.join();
        }
      } joiner{state, workers};
      for (int w = 0; w < jobs; ++w) {
        workers.emplace_back([&state, &work, count, w] {
          for (;;) {
            std::size_t item;
            {
              std::unique_lock lock(state.mutex);
              state.room.wait(lock, [&] {
                return state.stop || state.next_claim >= count ||
                       state.next_claim < state.next_take + state.window;
              });
              if (state.stop || state.next_claim >= count) return;
              item = state.next_claim++;
            }
            Result result = work(item, w);
            {
              std::lock_guard lock(state.mutex);
              state.slots[item % state.window] = std::move(result);
            }
            state.ready.notify_one();
          }
        });
      }
      for (std::size_t i = 0; i < count; ++i) {
        std::optional<Result> result;
        {
          std::unique_lock lock(state.mutex);
          auto& slot = state.slots[i % state.window];
          while (!slot) {
            if (!idle) {
              state.ready.wait(lock);
              continue;
            }
            if (!state.ready.wait_for(lock, idle_interval,
                                      [&] { return slot.has_value(); })) {
              lock.unlock();
              idle();
              lock.lock();
            }
          }
          result = std::move(slot);
          slot.reset();
          state.next_take = i + 1;
        }
        state.room.notify_all();
        take(i, std::move(*result));
      }
    }
  }

 private:
  struct State {
    explicit State(std::size_t w) : window(w), slots(w) {}
    std::mutex mutex;
    std::condition_variable room;   // a worker may claim another item
    std::condition_variable ready;  // a result has arrived
    std::size_t window;
    std::vector<std::optional<Result>> slots;
    std::size_t next_claim = 0;
    std::size_t next_take = 0;
    bool stop = false;
  };
};

}  // namespace quill::cli
