#pragma once
// Answers remembered by key for many threads at once. Each answer is worked
// out outside any lock (two threads may both work one out; the first kept
// stays) and kept in one of the shards by the key's hash, so that threads
// asking about different keys seldom wait for one another. A kept answer
// stays where it is until the memo goes.

#include <array>
#include <cstddef>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

namespace lumora {

template <class Key, class Value, std::size_t Shards = 64>
class ShardedMemo {
public:
    // The answer kept for `key`, else compute()'s, kept.
    template <class Compute>
    const Value& Get(const Key& key, Compute&& compute) {
        Shard& shard = m_shards[std::hash<Key>()(key) % Shards];
        {
            const std::shared_lock lock(shard.mutex);
            if (const auto known = shard.values.find(key); known != shard.values.end()) return known->second;
        }
        Value value = std::forward<Compute>(compute)();
        const std::unique_lock lock(shard.mutex);
        return shard.values.try_emplace(key, std::move(value)).first->second;
    }

private:
    struct Shard {
        std::shared_mutex mutex;
        std::unordered_map<Key, Value> values;  // nodes stay where they are
    };
    std::array<Shard, Shards> m_shards;
};

}  // namespace lumora
