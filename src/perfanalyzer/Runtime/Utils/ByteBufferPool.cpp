/*
 * Keeps a process-wide stack of spare ByteBuffers and a running balance behind one mutex. Allocate
 * pops a spare or makes a new buffer, then gives it a callback that leads ByteBuffer::Dispose to
 * Recycle, which resets the buffer and stacks it again. Both adjust the balance under the lock and
 * log a pool reset after releasing it.
 */
#include "Runtime/Utils/ByteBufferPool.h"

#include <mutex>
#include <string>
#include <vector>

#include "Debug.h"

namespace zantrel::perfanalyzer {
namespace {

struct PoolState {
    std::mutex mutex;
    std::vector<std::shared_ptr<ByteBuffer>> pool;
    int poolCheckCount = 0;
};

PoolState& State() {
    static PoolState state;
    return state;
}

// Under the pool's lock. Returns true when the balance left its range and the pool was reset.
bool CheckPool(PoolState& state) {
    // Both ends are still in range: a balance of 100 passes and 101 resets.
    if (state.poolCheckCount >= -10 && state.poolCheckCount <= 100) return false;
    state.pool.clear();
    state.poolCheckCount = 0;
    return true;
}

// Outside the lock, so a log sink may use the pool.
void LogReset(const char* where, int balance) {
    engine::Debug::LogError("ByteBufferPool error");
    engine::Debug::LogError(std::string("ByteBufferPool error: ") + where + " with " + std::to_string(balance) +
                            " buffers outstanding");
}

}  // namespace

std::shared_ptr<ByteBuffer> ByteBufferPool::Allocate() {
    PoolState& state = State();
    std::shared_ptr<ByteBuffer> buffer;
    bool reset = false;
    int balance = 0;
    {
        std::lock_guard lock(state.mutex);
        if (!state.pool.empty()) {
            buffer = std::move(state.pool.back());
            state.pool.pop_back();
        } else {
            buffer = std::make_shared<ByteBuffer>(kBufferCapacity);
        }
        ++state.poolCheckCount;
        // Copied before CheckPool can set the count to 0, so the log shows the value that left the
        // range, such as 101.
        balance = state.poolCheckCount;
        reset = CheckPool(state);
    }
    if (reset) LogReset("ByteBufferPool.Allocate", balance);
    // The callback holds the buffer weakly: a buffer dropped without Dispose is simply freed.
    std::weak_ptr<ByteBuffer> weak = buffer;
    // Set again on each allocation because Dispose clears it. A shared_ptr here would form a
    // cycle: the buffer would own a callback that owns the buffer.
    buffer->SetOnDispose([weak](ByteBuffer&) { Recycle(weak.lock()); });
    return buffer;
}

void ByteBufferPool::Recycle(std::shared_ptr<ByteBuffer> buffer) {
    if (!buffer) return;
    PoolState& state = State();
    bool reset = false;
    int balance = 0;
    {
        std::lock_guard lock(state.mutex);
        --state.poolCheckCount;
        balance = state.poolCheckCount;
        reset = CheckPool(state);
        // From -1 to -10 the returned buffer is dropped instead of kept. After a reset at -11 the
        // count is 0, so this buffer becomes the first spare of the emptied pool.
        if (state.poolCheckCount >= 0) {
            buffer->Reset();
            state.pool.push_back(std::move(buffer));
        }
    }
    if (reset) LogReset("ByteBufferPool.Recycle", balance);
}

int ByteBufferPool::Balance() {
    PoolState& state = State();
    std::lock_guard lock(state.mutex);
    return state.poolCheckCount;
}

std::size_t ByteBufferPool::SpareCount() {
    PoolState& state = State();
    std::lock_guard lock(state.mutex);
    return state.pool.size();
}

void ByteBufferPool::Clear() {
    PoolState& state = State();
    std::lock_guard lock(state.mutex);
    state.pool.clear();
    state.poolCheckCount = 0;
}

}  // namespace zantrel::perfanalyzer
