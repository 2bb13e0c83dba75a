// Test-only fault injection of the stand-in website: off unless set on the command line or
// through the admin endpoint. Thread-safe.
#pragma once

#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quendrix::site {

struct FaultPlan {
    // "status": answer `status` without running the handler (JSON body, or text with notJson);
    // "not_json": answer `status` (200 unless set) with a body that is not JSON;
    // "drop": run the handler, send half the body, then close the connection;
    // "slow": wait delayMs, then answer normally;
    // "stall": run the handler, send half the body, wait delayMs, send the rest.
    std::string mode;
    int status = 0;
    bool notJson = false;
    int delayMs = 0;
    std::string pathPrefix = "/api/";
    int times = -1;  // requests it still applies to; -1: until cleared

    // Throws std::invalid_argument for an unknown mode or bad values.
    static FaultPlan fromJson(const nlohmann::ordered_json& j);
    nlohmann::ordered_json toJson() const;
};

class Faults {
  public:
    void set(FaultPlan plan);
    void clear();
    std::optional<FaultPlan> current();
    // The plan that applies to this request path, counting it as used.
    std::optional<FaultPlan> take(const std::string& path);

  private:
    std::mutex m_mutex;
    std::optional<FaultPlan> m_plan;
};

}  // namespace quendrix::site
