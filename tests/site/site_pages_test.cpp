// Panel links and pages, update downloads, the admin guard, fault switches, HTTPS and the demo.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "tests/site/site_test_util.h"

namespace quendrix::testing {
namespace {

namespace fs = std::filesystem;

// Starts site processes with various switches and checks what surrounds syncing: one-time panel
// links, update downloads, the admin secret, injected faults, TLS and the demo data. The panel and
// fault fixtures link a device to the business SHOP before each test, so their api already holds a
// working token; the other tests start sites of their own. Packages and certificates live in a
// temporary directory that is deleted with its owner. Tests declare that owner before the sites
// using it, so that the processes are destroyed first and the files after them.
struct TempDir {
    TempDir() {
        // mkdtemp fills in the X characters in place, which takes a writable array.
        char tmpl[] = "/tmp/velmora-site-test-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
    // The unnamed stream is closed at the end of the statement, so the bytes can be read by the
    // site as soon as this returns. A name with a folder in it needs that folder to exist already.
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path / name, std::ios::binary) << bytes;
    }
    fs::path path;
};

// The path part of an absolute URL.
std::string pathOf(const std::string& url) {
    size_t scheme = url.find("://");
    size_t slash = url.find('/', scheme + 3);
    return slash == std::string::npos ? "/" : url.substr(slash);
}

class SitePanelTest : public ::testing::Test {
  protected:
    // Panel links are requested with a device token, so a device is linked before each test.
    void SetUp() override { pairFresh(site, api, "SHOP"); }
    SiteProcess site;
    Api api{site};
};

// A link is made through the API with the device token and then opened as a browser would, by its
// path alone. The first visit shows the page, the second gets 410.
TEST_F(SitePanelTest, PanelLinkOpensItsPageOnceWithALinkBackToTheApp) {
    // Maps the page name sent by the app to a text its page must contain. The empty name stands
    // for the dashboard.
    const std::map<std::string, std::string> pages = {{"", "Dashboard"},
                                                      {"stock", "اسٹاک"},
                                                      {"milk-bills", "Monthly bills"},
                                                      {"devices", "Mobiles"}};
    for (const auto& [page, title] : pages) {
        Reply r =
            api.post("/api/v1/app/panel-link", {{"page", page}, {"inapp", "quendrix://localhost"}});
        ASSERT_EQ(r.status, 200) << r.text;
        std::string url = r.body["url"];
        // Searching backwards from position 0 can match nowhere but at the start, so a result of 0
        // means that the URL begins with this prefix.
        EXPECT_EQ(url.rfind("http://127.0.0.1:" + std::to_string(site.port()) + "/panel/open/", 0),
                  0u)
            << url;
        auto first = api.client().Get(pathOf(url).c_str());
        ASSERT_TRUE(first);
        EXPECT_EQ(first->status, 200);
        EXPECT_NE(first->body.find(title), std::string::npos) << page;
        // The origin sent as inapp comes back as the link target with a slash added.
        EXPECT_NE(first->body.find("href=\"quendrix://localhost/\""), std::string::npos);
        EXPECT_NE(first->body.find("SHOP shop"), std::string::npos);
        auto second = api.client().Get(pathOf(url).c_str());
        ASSERT_TRUE(second);
        EXPECT_EQ(second->status, 410);
    }
}

TEST_F(SitePanelTest, PanelLinkRefusesUnknownPagesAndOriginsThatAreNotOrigins) {
    // One field is wrong in each case and the error must name it. An origin is scheme, host and
    // perhaps a port, so a path, a script URL or a quote that would end the href attribute are all
    // refused.
    struct Case {
        Json body;
        const char* field;
    } cases[] = {
        {{{"page", "nope"}, {"inapp", "http://localhost:8080"}}, "page"},
        {{{"page", 5}, {"inapp", "http://localhost"}}, "page"},
        {{{"page", ""}, {"inapp", "javascript:alert(1)"}}, "inapp"},
        {{{"page", ""}, {"inapp", "http://localhost/path"}}, "inapp"},
        {{{"page", ""}, {"inapp", "http://a\"b"}}, "inapp"},
        {{{"page", ""}}, "inapp"},
    };
    for (const auto& c : cases) {
        Reply r = api.post("/api/v1/app/panel-link", c.body);
        EXPECT_EQ(r.status, 422) << c.body.dump();
        EXPECT_TRUE(r.body["errors"].contains(c.field)) << r.text;
    }
    // A link that was never issued gets the same 410 as one already used.
    EXPECT_EQ(api.get("/panel/open/0123abcd").status, 410);
}

TEST_F(SitePanelTest, PanelStartPageLinksBackOnlyToAnOrigin) {
    auto good = api.client().Get("/app?inapp=http%3A%2F%2Flocalhost%3A5173");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->status, 200);
    EXPECT_NE(good->body.find("href=\"http://localhost:5173/\""), std::string::npos);
    // The parameter decodes to a quote and bracket that would close the attribute, followed by a
    // script element. The page must neither repeat it as markup nor offer a back link.
    auto bad = api.client().Get("/app?inapp=%22%3E%3Cscript%3Ex%3C%2Fscript%3E");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->body.find("<script>"), std::string::npos);
    EXPECT_EQ(bad->body.find("id=\"back\""), std::string::npos);
}

// Covers three states in turn: no folder given, an empty folder, and a filled one served both with
// a known length and in chunks. A missing manifest is 204, meaning no update, while a missing
// package is 404.
TEST(SiteDownloads, ManifestAndPackagesComeFromTheFolderAnd204WithoutOne) {
    {
        SiteProcess bare;
        Api api(bare);
        EXPECT_EQ(api.get("/downloads/update.json").status, 204);
        EXPECT_EQ(api.get("/downloads/quendrix.exe").status, 404);
    }
    TempDir dir;
    SiteProcess empty({"--updates", dir.path.string()});
    EXPECT_EQ(Api(empty).get("/downloads/update.json").status, 204);

    const std::string manifest = R"({"version":"1.3.2","platforms":{}})";
    std::string package(300000, '\0');
    // The pattern repeats every 251 bytes and includes zero bytes, so text handling or a block of,
    // say, 4096 bytes lost or swapped would change the comparison.
    for (size_t i = 0; i < package.size(); ++i) package[i] = static_cast<char>(i * 7 % 251);
    dir.write("update.json", manifest);
    dir.write("Quendrix_1.3.2_x64-setup.exe", package);
    dir.write(".hidden", "secret");
    // The folder must be made before the file inside it is written, as write creates no folders.
    fs::create_directory(dir.path / "sub");
    dir.write("sub/inner.exe", "x");
    { std::ofstream(dir.path.parent_path() / "outside.txt") << "outside"; }

    for (bool chunked : {false, true}) {
        std::vector<std::string> args = {"--updates", dir.path.string()};
        if (chunked) args.push_back("--chunked-downloads");
        SiteProcess site(args);
        Api api(site);
        Reply m = api.get("/downloads/update.json");
        EXPECT_EQ(m.status, 200);
        EXPECT_EQ(m.text, manifest);
        auto p = api.client().Get("/downloads/Quendrix_1.3.2_x64-setup.exe");
        ASSERT_TRUE(p);
        EXPECT_EQ(p->status, 200);
        // Comparing inside EXPECT_TRUE keeps 300000 raw bytes out of the message when it fails.
        EXPECT_TRUE(p->body == package) << "chunked " << chunked;
        // A chunked reply cannot announce its size, so the header must be there in one mode and
        // absent in the other.
        EXPECT_EQ(p->has_header("Content-Length"), !chunked);
        // Hidden files, folders, nested files and ways out of the folder get the same 404 as a
        // missing name. The files behind these names do exist, except the last, so the 404 is a
        // refusal and not an accident.
        for (const char* path : {"/downloads/.hidden", "/downloads/sub", "/downloads/sub/inner.exe",
                                 "/downloads/..%2Foutside.txt", "/downloads/../outside.txt",
                                 "/downloads/missing.exe"}) {
            auto r = api.client().Get(path);
            ASSERT_TRUE(r) << path;
            EXPECT_EQ(r->status, 404) << path;
        }
    }
    // This file lies beside the temporary directory, so the directory's destructor does not remove
    // it.
    fs::remove(dir.path.parent_path() / "outside.txt");
}

TEST(SiteAdmin, AdminCallsNeedTheSecretAndAreOffWithoutOne) {
    SiteProcess site;
    // A bare client sends no admin header unless the call passes one.
    httplib::Client c("127.0.0.1", site.port());
    EXPECT_EQ(c.Get("/admin/businesses")->status, 403);
    EXPECT_EQ(c.Get("/admin/businesses", {{"X-Admin-Secret", "guess"}})->status, 403);
    EXPECT_EQ(c.Get("/admin/businesses", {{"X-Admin-Secret", site.adminSecret()}})->status, 200);
    EXPECT_EQ(c.Post("/admin/faults", "{\"mode\":\"status\"}", "application/json")->status, 403);
    // Had the fault been accepted, this pull would get its 502. The 401 is the normal answer to a
    // client without a token.
    EXPECT_EQ(Api(site).pull(0).status, 401);  // no fault was set by the refused call

    // An empty secret disables the endpoints (SiteProcess always sets one; this overrides it).
    SiteProcess off({"--admin-secret", ""});
    httplib::Client o("127.0.0.1", off.port());
    // Switched off, the endpoints answer 404 as if they did not exist, unlike the 403 for a wrong
    // secret.
    EXPECT_EQ(o.Get("/admin/businesses", {{"X-Admin-Secret", ""}})->status, 404);
}

class SiteFaultTest : public ::testing::Test {
  protected:
    void SetUp() override { pairFresh(site, api, "SHOP"); }
    // A new plan takes the place of the one before, which lets a test set one after another
    // without clearing. A plan without "times" lasts until it is replaced or deleted.
    void fault(Json plan) { site.adminPost("/admin/faults", plan); }
    SiteProcess site;
    Api api{site};
};

TEST_F(SiteFaultTest, StatusFaultsAnswerWithOrWithoutAJsonBody) {
    // The plans that leave out the status show the defaults: 502 for the mode "status" and 200 for
    // "not_json".
    struct Case {
        Json plan;
        int status;
        bool json;
    } cases[] = {
        {{{"mode", "status"}, {"status", 500}}, 500, true},
        {{{"mode", "status"}}, 502, true},
        {{{"mode", "status"}, {"status", 502}, {"not_json", true}}, 502, false},
        {{{"mode", "not_json"}}, 200, false},
        {{{"mode", "not_json"}, {"status", 503}}, 503, false},
    };
    for (const auto& c : cases) {
        fault(c.plan);
        Reply r = api.pull(0);
        EXPECT_EQ(r.status, c.status) << c.plan.dump();
        // A body that is not JSON leaves r.body as something other than an object, while r.text
        // still holds what was sent.
        EXPECT_EQ(r.body.is_object(), c.json) << r.text;
        EXPECT_FALSE(r.text.empty());
        if (c.json) {
            EXPECT_FALSE(r.body["message"].get<std::string>().empty());
        }
    }
    site.adminDelete("/admin/faults");
    EXPECT_EQ(api.pull(0).status, 200);
}

TEST_F(SiteFaultTest, FaultsApplyToTheirPathForTheirNumberOfRequests) {
    fault({{"mode", "status"}, {"status", 500}, {"path", "/api/v1/sync/pull"}, {"times", 2}});
    // The fault is bound to the pull path, so this push passes and does not use up either of its
    // two times.
    EXPECT_EQ(api.push({}).status, 200);
    EXPECT_EQ(api.pull(0).status, 500);
    EXPECT_EQ(api.pull(0).status, 500);
    EXPECT_EQ(api.pull(0).status, 200);
    // A plan that has run out of requests is removed, and the site then reports null.
    EXPECT_TRUE(site.adminGet("/admin/faults").is_null());
    // A status fault does no work: the push was not applied.
    fault({{"mode", "status"}, {"times", 1}});
    EXPECT_EQ(api.push({mutation("m", "customer", "c", {{"name", "x"}})}).status, 502);
    // The feed is read through the admin interface to confirm that the mutation behind the 502
    // never reached it.
    EXPECT_EQ(site.adminGet("/admin/feed?business=SHOP")["changes"], 0);
}

TEST_F(SiteFaultTest, DropCutsTheBodyAndStallOrSlowOutlastAShortTimeout) {
    // Fifty seeded changes give the pull a body large enough to be cut, and a count to compare
    // with later.
    site.adminPost("/admin/seed", {{"business", "SHOP"}, {"count", 50}});
    fault({{"mode", "drop"}, {"times", 1}});
    // Status 0 stands for a request that got no complete answer, such as a cut body or a timeout.
    EXPECT_EQ(api.pull(0).status, 0);
    EXPECT_EQ(api.pull(0).status, 200);

    // One second is shorter than the 2500 ms delay, so both modes must run into the timeout.
    api.client().set_read_timeout(1, 0);
    for (const char* mode : {"stall", "slow"}) {
        fault({{"mode", mode}, {"delay_ms", 2500}, {"times", 1}});
        EXPECT_EQ(api.pull(0).status, 0) << mode;
    }
    // The longer limit has to be back before the next stalls, which are meant to end in time and
    // deliver their answer.
    api.client().set_read_timeout(10, 0);
    fault({{"mode", "stall"}, {"delay_ms", 300}, {"times", 1}});
    Reply late = api.pull(0);
    EXPECT_EQ(late.status, 200);
    EXPECT_EQ(late.body["changes"].size(), 50u);  // a stall that ends delivers the whole body

    // An error answer is stalled with its own body too.
    fault({{"mode", "stall"}, {"delay_ms", 100}, {"times", 1}});
    // This client has no token, so the stalled answer is a 401. Its message must arrive whole,
    // just as a successful body does.
    Api stranger(site);
    Reply refused = stranger.pull(0);
    EXPECT_EQ(refused.status, 401);
    EXPECT_NE(refused.body.value("message", std::string()).find("Link it again"), std::string::npos)
        << refused.text;
}

// Both requests are the same, so the change from 500 to 422 shows that the single fault was spent
// on the first and the second reached the real handler.
TEST(SiteFaultSwitches, CommandLineFaultAppliesFromTheStart) {
    SiteProcess site({"--fault", "status", "--fault-status", "500", "--fault-times", "1"});
    Api api(site);
    Reply first =
        api.post("/api/v1/devices/pair", with(descriptor("d"), {{"pair_code", "NOPE-NOPE"}}));
    EXPECT_EQ(first.status, 500);
    Reply second =
        api.post("/api/v1/devices/pair", with(descriptor("d"), {{"pair_code", "NOPE-NOPE"}}));
    EXPECT_EQ(second.status, 422);
}

TEST(SiteHttps, ServesTheDeviceApiOverTlsWithItsCertificate) {
    TempDir dir;
    std::string cert = (dir.path / "cert.pem").string(), key = (dir.path / "key.pem").string();
    std::string cmd =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
        "-days 2 -subj /CN=localhost -addext subjectAltName=DNS:localhost,IP:127.0.0.1 "
        "-keyout " +
        key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    SiteProcess site({"--demo", "--cert", cert, "--key", key});
    EXPECT_EQ(site.url().rfind("https://127.0.0.1:", 0), 0u) << site.url();

    auto tls = std::make_unique<httplib::Client>(site.url());
    // The certificate is self-signed, so it serves as its own authority.
    tls->set_ca_cert_path(cert.c_str());
    tls->enable_server_certificate_verification(true);
    Api api(std::move(tls));
    Reply r = api.post("/api/v1/devices/pair",
                       with(descriptor("tls"), {{"pair_code", site.line("demo pair-code")}}));
    ASSERT_EQ(r.status, 200) << r.text;
    api.setToken(r.body["token"]);
    EXPECT_EQ(api.pull(0).status, 200);

    // Without trusting the certificate the connection is refused; plain HTTP gets no answer.
    httplib::Client untrusted(site.url());
    untrusted.enable_server_certificate_verification(true);
    // No file of this name is created, so nothing vouches for the site's certificate and the
    // handshake has to fail.
    untrusted.set_ca_cert_path((dir.path / "none.pem").c_str());
    EXPECT_FALSE(untrusted.Get("/"));
    httplib::Client plain("127.0.0.1", site.port());
    plain.set_read_timeout(2, 0);
    auto p = plain.Get("/");
    // Plain HTTP on a TLS port may end in a broken connection, a timeout or an error status; a
    // normal page is what must not come back.
    EXPECT_TRUE(!p || p->status >= 400);
}

// Weighs the first twelve digits 1, 3, 1, 3 and so on, and compares the thirteenth with what is
// missing to the next ten. For 2000000000015 the sum is 2 + 3 = 5, so the check digit must be 5.
bool validEan13(const std::string& code) {
    if (code.size() != 13 || !std::all_of(code.begin(), code.end(), ::isdigit)) return false;
    int sum = 0;
    for (size_t i = 0; i < 12; ++i) sum += (code[i] - '0') * (i % 2 ? 3 : 1);
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
    return (10 - sum % 10) % 10 == code[12] - '0';
}

TEST(SiteDemo, SeedsTheDemoShopAndPrintsHowToReachIt) {
    SiteProcess site({"--demo"});
    // The character class leaves out 0 and 1, which are easily mistaken for letters.
    EXPECT_TRUE(
        std::regex_match(site.line("demo pair-code"), std::regex("[A-Z2-9]{4}-[A-Z2-9]{4}")));
    EXPECT_EQ(site.field("demo login", "password").size(), 10u);
    EXPECT_EQ(site.line("demo login").rfind("demo@velmora.pk ", 0), 0u);

    Api api(site);
    Reply link = api.post("/api/v1/devices/pair",
                          with(descriptor("demo"), {{"pair_code", site.line("demo pair-code")}}));
    ASSERT_EQ(link.status, 200);
    api.setToken(link.body["token"]);
    // Rebuilds the shop as a client would, as entity, then id, then latest data. A later change
    // overwrites an earlier one and a deletion removes the record, so the checks below see the
    // final state.
    std::map<std::string, std::map<std::string, Json>> byEntity;
    size_t deletions = 0;
    long long cursor = 0;
    // Each pull continues from the cursor of the last reply until the site reports no more.
    // Reusing an old cursor would fetch the same page again.
    for (bool more = true; more;) {
        Reply r = api.pull(cursor);
        ASSERT_EQ(r.status, 200);
        for (auto& c : r.body["changes"]) {
            if (c["deleted"].get<bool>()) {
                ++deletions;
                byEntity[c["entity"]].erase(c["id"]);
            } else {
                byEntity[c["entity"]][c["id"]] = c["data"];
            }
        }
        cursor = r.body["cursor"];
        more = r.body["has_more"];
    }
    // The demo feed must hold at least one deletion, so that a client reading it has to handle
    // one.
    EXPECT_GE(deletions, 1u);

    std::set<std::string> methods;
    for (auto& [id, m] : byEntity["payment_method"]) methods.insert(m["name"].get<std::string>());
    // Comparing whole sets also fails on an extra method, not just on a missing one.
    EXPECT_EQ(methods, (std::set<std::string>{"نقد", "کارڈ", "بینک ٹرانسفر", "موبائل والیٹ"}));
    EXPECT_EQ(byEntity["milk_route"].size(), 2u);
    EXPECT_GE(byEntity["tax_rate"].size(), 2u);
    EXPECT_GE(byEntity["customer"].size(), 5u);

    // Later lookups in byEntity may insert new entities, but std::map keeps references to existing
    // elements valid.
    auto& products = byEntity["product"];
    ASSERT_GE(products.size(), 10u);
    for (auto& [id, p] : products) {
        EXPECT_FALSE(p["name"].get<std::string>().empty());
        std::string ur = p["name_ur"];
        // In UTF-8 the Arabic block starts with the lead byte 0xD8. The cast matters because a
        // signed char would hold that byte as a negative number.
        EXPECT_TRUE(ur.size() >= 2 && static_cast<unsigned char>(ur[0]) >= 0xD8)
            << ur;  // Arabic script
        // The tax rate is optional, but one that is named has to exist among the pulled records.
        if (p.contains("tax_rate_id")) {
            EXPECT_TRUE(byEntity["tax_rate"].count(p["tax_rate_id"]));
        }
    }
    std::set<std::string> barcodes, skus;
    for (auto& [id, v] : byEntity["product_variant"]) {
        EXPECT_TRUE(products.count(v["product_id"])) << v.dump();
        EXPECT_TRUE(validEan13(v["barcode"])) << v["barcode"];
        barcodes.insert(v["barcode"]);
        skus.insert(v["sku"]);
    }
    // A repeated barcode would collapse in the set and make it smaller than the number of
    // variants; the SKUs are checked the same way.
    EXPECT_EQ(barcodes.size(), byEntity["product_variant"].size());
    EXPECT_EQ(skus.size(), byEntity["product_variant"].size());

    auto& subs = byEntity["milk_subscription"];
    ASSERT_GE(subs.size(), 4u);
    std::set<std::string> routesUsed, shifts;
    for (auto& [id, s] : subs) {
        // Customer, variant and route of each subscription must survive the replay, so a deleted
        // record that is still referred to would fail here.
        EXPECT_TRUE(byEntity["customer"].count(s["customer_id"]));
        EXPECT_TRUE(byEntity["product_variant"].count(s["variant_id"]));
        EXPECT_TRUE(byEntity["milk_route"].count(s["route_id"]));
        routesUsed.insert(s["route_id"]);
        shifts.insert(s["shift"]);
    }
    // There are two milk routes, so this means that neither is without a subscription.
    EXPECT_EQ(routesUsed.size(), 2u);
    EXPECT_EQ(shifts, (std::set<std::string>{"evening", "morning"}));
    EXPECT_FALSE(byEntity["sale"].empty());
}

}  // namespace
}  // namespace quendrix::testing
