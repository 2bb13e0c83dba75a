// Slows down guessing (passwords, two-step codes, pairing codes): each key (an account, an
// address) gets a few free failures, then a wait that doubles with every further failure, then
// a lock. Kept in memory, on the site's clock. Thread-safe.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace quendrix::site {

struct ThrottlePolicy {
    int freeFailures;           // failures without any wait
    int lockAfter;              // failures from which the key is locked
    int64_t firstDelaySeconds;  // the wait after the first failure past the free ones
    int64_t lockSeconds;
};

class Throttle {
  public:
    struct Key {
        std::string name;
        ThrottlePolicy policy;
    };

  private:
    enum class Verdict { Wrong, Right, NotCounted };

  public:
    // One guess under some keys, from the moment it may be made until it is judged. Guesses
    // in progress count against a key's free failures, so guesses sent side by side cannot
    // pass the count. A key not judged when the attempt ends counts for nothing.
    class Attempt {
      public:
        Attempt(Throttle& throttle, std::vector<Key> keys);
        ~Attempt();
        Attempt(const Attempt&) = delete;
        Attempt& operator=(const Attempt&) = delete;

        // Seconds still to wait; when above 0 the guess was refused and holds nothing.
        int64_t wait() const { return m_wait; }
        // The guess was wrong: one failure more for the key.
        void wrong(const std::string& name);
        // The guess was right: the key's failures are forgotten.
        void right(const std::string& name);

      private:
        void judge(const std::string& name, Throttle::Verdict verdict);

        Throttle& m_throttle;
        std::vector<Key> m_open;
        int64_t m_wait = 0;
    };

  private:
    struct Entry {
        int failures = 0;
        int inProgress = 0;
        int64_t lastFailure = 0;
        ThrottlePolicy policy{};
    };
    static int64_t waitAfter(const Entry& entry);
    int64_t begin(const std::vector<Key>& keys);
    void end(const std::string& name, Verdict verdict);
    bool forgotten(const Entry& entry, int64_t now) const;

    std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
};

}  // namespace quendrix::site
