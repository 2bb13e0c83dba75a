/*
 * Carries unsent work from one store to another as a JSON document. The export gathers counters,
 * device prefix, outbox and sales separately, turning read failures into a list of problems so
 * that the rest still comes out. The import checks the whole document and the device link first,
 * then writes in one transaction: outbox entries, then sales, then counters. Entries and sales
 * already held are counted and skipped, so importing the same document twice adds nothing twice.
 */
#include "core/sync/store_export.h"

#include <array>
#include <string>
#include <unordered_set>

#include "core/platform/clock.h"
#include "core/store/salvage_read.h"
#include "core/sync/device_link.h"
#include "core/sync/outbox.h"
#include "core/sync/own_numbers.h"

namespace quendrix {
namespace {

constexpr const char* kFormat = "quendrix-unsent";
constexpr int kVersion = 1;
constexpr std::array<const char*, 3> kPrefixes = {"INV", "RET", "PAY"};

// Adds to `problems` rather than replacing it, so the outbox, the sales and the earlier steps
// share one list.
std::vector<Json> readAll(LocalStore& store, const char* table,
                          std::vector<std::string>& problems) {
    SalvagedRecords read = salvageRecords(store, table);
    problems.insert(problems.end(), read.problems.begin(), read.problems.end());
    return std::move(read.records);
}

bool isTextField(const Json& record, const char* name) {
    const auto it = record.find(name);
    return it != record.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

}  // namespace

StoreExport exportUnsent(LocalStore& store) {
    StoreExport out;
    Json counters = Json::object();
    // Stays null when the device record cannot be read; the import then matches no device and
    // leaves the exported counters aside.
    Json prefix;
    // The counters are read where the store keeps them (on the outbox's newest entry or in
    // meta), each on its own so that one damaged leaves the others.
    for (const char* p : {"INV", "PAY", "RET"}) {
        const std::string key = std::string("counter:") + p;
        try {
            if (const std::optional<Json> value = getSetting(store, key)) counters[p] = *value;
        } catch (const StoreError& e) {
            out.problems.push_back("the counter " + key + ": " + e.what());
        }
    }
    try {
        prefix = storedDevicePrefix(store);
    } catch (const StoreError& e) {
        out.problems.push_back(std::string("the device record: ") + e.what());
    }
    Json& doc = out.document;
    doc = Json::object();
    doc["format"] = kFormat;
    doc["version"] = kVersion;
    doc["exported_at"] = nowIso();
    doc["device_prefix"] = prefix;
    doc["counters"] = std::move(counters);
    doc["outbox"] = readAll(store, "outbox", out.problems);
    doc["sales"] = readAll(store, "sale", out.problems);
    return out;
}

ImportResult importUnsent(LocalStore& store, const Json& document) {
    // The order of these tests matters: `value` throws on a non-object, and `[]` on a const object
    // needs the key to exist, hence `contains` first. A missing format or version reads as null
    // and fails the comparison.
    if (!document.is_object() || document.value("format", Json()) != kFormat ||
        document.value("version", Json()) != kVersion || !document.contains("outbox") ||
        !document["outbox"].is_array() || !document.contains("sales") ||
        !document["sales"].is_array()) {
        throw StoreError("This file is not an export of a till's unsent changes");
    }
    const std::optional<Json> device = getSetting(store, "device");
    if (!device || !device->is_object() || device->empty()) {
        throw StoreError(
            "Link this store first: the device it is linked as decides which numbers "
            "are its own");
    }
    // Both lists are checked in full before the transaction opens, so a bad last sale is refused
    // before the first entry is written. The loops below rely on these checks when they take
    // `mutation_id` and `id` without testing them.
    for (const Json& entry : document["outbox"]) {
        if (!entry.is_object() || !isTextField(entry, "mutation_id") ||
            !entry.contains("payload") || !entry["payload"].is_object()) {
            throw StoreError("An outbox entry of the export has no mutation_id or payload");
        }
    }
    for (const Json& sale : document["sales"]) {
        if (!sale.is_object() || !isTextField(sale, "id")) {
            throw StoreError("A sale of the export has no id");
        }
    }
    ImportResult result;
    store.transaction({"meta", "sale", "outbox"}, [&] {
        const std::string prefix = storedDevicePrefix(store);
        // The outbox's ids read once: it has no index to find one by, and an export may hold
        // as many entries as a till queued in weeks offline.
        std::unordered_set<std::string> queued;
        for (const Json& id : store.keys("outbox")) {
            if (id.is_string()) queued.insert(id.get<std::string>());
        }
        for (const Json& entry : document["outbox"]) {
            // `insert` reports false for an id already in the store and also for one repeated
            // within the export, so the second copy is counted as already queued.
            if (!queued.insert(entry["mutation_id"].get<std::string>()).second) {
                ++result.alreadyQueued;
                continue;
            }
            store.insertWritten("outbox", entry, storedJsonText(entry));
            ++result.queued;
        }
        for (const Json& sale : document["sales"]) {
            // Done before the presence check, so that a sale the store already holds still moves
            // the counters.
            raiseCountersPast(store, sale, prefix);
            if (store.get("sale", sale["id"])) {
                ++result.salesPresent;
                continue;
            }
            store.put("sale", sale);
            ++result.salesStored;
        }
        // The old store's counters may run ahead of its sales (a sale later voided away).
        const Json counters = document.value("counters", Json::object());
        // Counters mean something only for the device that issued them, so another prefix skips
        // them. For the same device, with sales up to 41 and an exported counter of 45, the sales
        // raise the store's counter to 41 and this step takes it to 45.
        if (document.value("device_prefix", Json()) == prefix && counters.is_object()) {
            for (const char* p : kPrefixes) {
                const Json n = counters.value(p, Json());
                if (n.is_number_integer() && n.get<std::int64_t>() > 0) {
                    raiseCounter(store, p, n.get<std::int64_t>());
                }
            }
        }
    });
    return result;
}

}  // namespace quendrix
