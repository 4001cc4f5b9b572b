// Results come back in item order however the workers finish, within the
// window.
#include "cli/ordered_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

namespace quill::cli {
namespace {

TEST(OrderedPool, TakesInOrderWhenTheFirstItemFinishesLast) {
  for (int jobs : {1, 3}) {
    const std::size_t count = 50, window = 6;
    // Item 0 waits until every other item that fits in the window is done.
    std::promise<void> others_done;
    std::shared_future<void> released = others_done.get_future().share();
    std::atomic<std::size_t> finished{0}, taken{0};
    std::atomic<bool> beyond_window{false};
    std::vector<std::size_t> order;
    OrderedPool<std::size_t>::Run(
        count, jobs, window,
        [&](std::size_t item, int) {
          // The item being taken counts as taken only once take returns.
          if (item > taken + window) beyond_window = true;
          if (item == 0 && jobs > 1) released.wait();
          if (item != 0 && ++finished == window - 1) others_done.set_value();
          return item * 10;
        },
        [&](std::size_t item, std::size_t&& result) {
          EXPECT_EQ(result, item * 10);
          order.push_back(item);
          ++taken;
        });
    ASSERT_EQ(order.size(), count) << jobs;
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(order[i], i);
    EXPECT_FALSE(beyond_window) << jobs;
  }
}

}  // namespace
}  // namespace quill::cli
