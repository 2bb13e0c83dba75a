// Shared set-up of the integration tests: a running velmora-site, a store file in a temp
// folder (with the token key beside it) and helpers to link and compare.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

#include "core/net/api_client.h"
#include "core/net/curl_transport.h"
#include "core/net/device_descriptor.h"
#include "core/platform/clock.h"
#include "core/sync/device_link.h"
#include "core/sync/outbox.h"
#include "core/sync/sync_engine.h"
#include "tests/core/net/temp_store.h"
#include "tests/integration/site_process.h"

namespace quendrix::testing {

// Every live record of `business` on the site is stored in `store` as the pull writes it,
// and no table holds anything else.
inline void expectStoreEqualsSite(const SiteProcess& site, LocalStore& store,
                                  const std::string& business) {
    const Json records = site.adminGet("/admin/records?business=" + business);
    std::map<std::string, std::size_t> perTable;
    const auto& synced = syncedTables();
    for (const Json& remote : records) {
        const std::string entity = remote["entity"];
        // Entities without a synced table of their own share the table "other", where the key is
        // the pair of entity and id, as ids of different entities could collide.
        const bool own = std::find(synced.begin(), synced.end(), entity) != synced.end();
        // The stored form is the record's data with the site's id and version written over any
        // fields of the same name.
        Json expected = remote["data"];
        expected["id"] = remote["id"];
        expected["version"] = remote["version"];
        std::optional<Json> local;
        if (own) {
            local = store.get(entity, remote["id"]);
        } else {
            expected["entity"] = entity;
            local = store.get("other", Json::array({entity, remote["id"]}));
        }
        ++perTable[own ? entity : "other"];
        // ASSERT leaves only this helper, not the calling test, which carries on after the
        // failure.
        ASSERT_TRUE(local) << entity << " " << remote["id"];
        ASSERT_EQ(*local, expected);
    }
    // operator[] gives 0 for a table the site has no records for, so such a table must be empty.
    // This is what catches leftover local rows.
    for (const std::string& table : synced) EXPECT_EQ(store.count(table), perTable[table]) << table;
    EXPECT_EQ(store.count("other"), perTable["other"]);
}

// Passes requests to the real transport and remembers them.
class RecordingTransport : public HttpTransport {
  public:
    explicit RecordingTransport(std::shared_ptr<HttpTransport> inner) : m_inner(std::move(inner)) {}
    HttpResponse send(const HttpRequest& request) override {
        {
            // The lock covers just the append. Held during send, it would make parallel requests
            // wait for one another.
            std::lock_guard lock(m_mutex);
            // Recorded before it is sent, so requests that fail are in the list too.
            requests.push_back(request);
        }
        return m_inner->send(request);
    }
    // Tests read this without the lock, so read it when no send is running.
    std::vector<HttpRequest> requests;

  private:
    std::shared_ptr<HttpTransport> m_inner;
    std::mutex m_mutex;
};

class SiteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_DATA_HOME")) m_oldDataHome = old;
        // The variable affects the whole process, so it is put back in TearDown.
        setenv("XDG_DATA_HOME", store.dir().c_str(), 1);
        site =
            std::make_unique<SiteProcess>(std::vector<std::string>{"--demo", "--pair-uses", "5"});
        recorder = std::make_shared<RecordingTransport>(makeCurlTransport());
    }
    void TearDown() override {
        // Lets go of the fixture's hold on the transport before the site stops, since open
        // kept-alive connections can delay that stop.
        recorder.reset();
        site.reset();
        if (m_oldDataHome) {
            setenv("XDG_DATA_HOME", m_oldDataHome->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
    }

    std::shared_ptr<ApiClient> anonymousClient() const {
        ApiClientConfig config;
        config.baseUrl = site->url();
        config.transport = recorder;
        return makeApiClient(config);
    }

    // A new business with an empty feed, and this store linked to it by its pairing code.
    std::string linkFreshBusiness(const std::string& code) {
        const Json made =
            site->adminPost("/admin/businesses", {{"code", code}, {"name", code + " shop"}});
        // The pairing request also goes through the recorder, so it appears among the recorded
        // requests.
        const Json answer = anonymousClient()->pairDevice(
            makePairBody(deviceDescriptor(*store), made["pair_code"].get<std::string>()));
        // linkedClient is given only the store and the transport, so the link has to be saved here
        // before it is called.
        saveLinkSettings(*store, site->url(), answer);
        return code;
    }

    std::shared_ptr<ApiClient> linkedClient() { return makeLinkedClient(*store, recorder); }

    // Queues `count` sales the way the till records them, one second apart.
    std::vector<std::string> queueSales(int count) {
        // Numbering restarts at each call: queueSales(2) gives sale-0 with K01-INV-1 and sale-1
        // with K01-INV-2, and a second call uses the same record ids again. The times are fixed
        // too, 1735000000000 ms and 1735000001000 ms for these two, so runs don't depend on the
        // clock.
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i) {
            MutationSpec draft;
            draft.entity = "sale";
            draft.recordId = "sale-" + std::to_string(i);
            draft.changes = {{"number", "K01-INV-" + std::to_string(i + 1)},
                             {"grand_total", 250.5},
                             {"sold_at", isoUtc(1735000000000 + i * 1000LL)}};
            draft.children = Json{{"items", Json::array({{{"id", "item-" + std::to_string(i)},
                                                          {"quantity", 2},
                                                          {"line_total", 250.5}}})},
                                  {"payments", Json::array()}};
            draft.deviceTime = isoUtc(1735000000000 + i * 1000LL);
            const Json envelope = makeMutation(draft);
            // Each sale is queued in a transaction of its own that names only the outbox; the
            // helper writes no sale record itself.
            store->transaction({"outbox"}, [&] { appendMutation(*store, envelope); });
            // The ids are returned in the order of queueing, for comparison with what the site
            // received.
            ids.push_back(envelope["mutation_id"]);
        }
        return ids;
    }

    void expectLocalEqualsSite(const std::string& business) {
        expectStoreEqualsSite(*site, *store, business);
    }

    // One number per recorded push, in the order sent; a repeated push counts again. Two pushes
    // with 50 and 20 mutations give {50, 20}.
    std::vector<std::size_t> pushSizes() const {
        std::vector<std::size_t> sizes;
        for (const auto& request : recorder->requests) {
            if (request.url.find("/sync/push") == std::string::npos) continue;
            sizes.push_back(Json::parse(*request.body)["mutations"].size());
        }
        return sizes;
    }

    TempStore store;
    std::unique_ptr<SiteProcess> site;
    std::shared_ptr<RecordingTransport> recorder;

  private:
    // Empty means that the variable was not set at all, which differs from set to an empty text
    // and is restored by unsetting it.
    std::optional<std::string> m_oldDataHome;
};

}  // namespace quendrix::testing
