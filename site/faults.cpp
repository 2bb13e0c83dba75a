/*
 * Reads a fault plan from JSON, checks it and holds at most one at a time. set() replaces the
 * plan, take() matches a request path against it and uses up its count, and current() only looks.
 * One mutex guards the plan, so both hand out copies.
 */
#include "site/faults.h"

#include <stdexcept>

namespace quendrix::site {

FaultPlan FaultPlan::fromJson(const nlohmann::ordered_json& j) {
    FaultPlan p;
    if (!j.is_object()) throw std::invalid_argument("the fault must be a JSON object");
    p.mode = j.value("mode", std::string());
    if (p.mode != "status" && p.mode != "not_json" && p.mode != "drop" && p.mode != "slow" &&
        p.mode != "stall") {
        throw std::invalid_argument("mode must be status, not_json, drop, slow or stall");
    }
    p.status = j.value("status", 0);
    p.notJson = j.value("not_json", false);
    p.delayMs = j.value("delay_ms", 0);
    p.pathPrefix = j.value("path", std::string("/api/"));
    p.times = j.value("times", -1);
    // 0 stands for "not set", so only other values must be real status codes.
    if (p.status != 0 && (p.status < 100 || p.status > 599)) {
        throw std::invalid_argument("status must be an HTTP status");
    }
    if (p.delayMs < 0 || p.delayMs > 600000) throw std::invalid_argument("delay_ms is 0 to 600000");
    // 0 is refused because take() counts down only above 0 and would apply such a plan without
    // end.
    if (p.times == 0 || p.times < -1) throw std::invalid_argument("times is -1 or above 0");
    return p;
}

nlohmann::ordered_json FaultPlan::toJson() const {
    return {{"mode", mode},        {"status", status},   {"not_json", notJson},
            {"delay_ms", delayMs}, {"path", pathPrefix}, {"times", times}};
}

void Faults::set(FaultPlan plan) {
    std::lock_guard lock(m_mutex);
    m_plan = std::move(plan);
}

void Faults::clear() {
    std::lock_guard lock(m_mutex);
    m_plan.reset();
}

std::optional<FaultPlan> Faults::current() {
    std::lock_guard lock(m_mutex);
    return m_plan;
}

std::optional<FaultPlan> Faults::take(const std::string& path) {
    std::lock_guard lock(m_mutex);
    if (!m_plan || path.rfind(m_plan->pathPrefix, 0) != 0) return std::nullopt;
    FaultPlan plan = *m_plan;
    // With times 2, the first matching call leaves 1 and the second clears the plan; -1 is left
    // alone. The copy comes first because reset() destroys the stored plan.
    if (m_plan->times > 0 && --m_plan->times == 0) m_plan.reset();
    return plan;
}

}  // namespace quendrix::site
