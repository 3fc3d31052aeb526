#pragma once
// Runs a call that must not wait (the open or read of a name that is no
// file) on a thread of its own and returns what it gave. Should it wait all
// the same, a fault, the test fails and unblock() frees the call (the other
// end of a pipe, a byte on a terminal), again and again until it returns,
// instead of hanging.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <utility>

namespace TerrionTest
{

template <typename TCall> auto CallUnblocked(TCall call, const std::function<void()>& unblock)
{
    auto result = std::async(std::launch::async, std::move(call));
    // Far longer than a call that does not wait takes on a machine under load.
    if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
    {
        ADD_FAILURE() << "the call waited until the test freed it";
        do
        {
            if (unblock)
                unblock();
        } while (result.wait_for(std::chrono::seconds(1)) != std::future_status::ready);
    }
    return result.get();
}

} // namespace TerrionTest
