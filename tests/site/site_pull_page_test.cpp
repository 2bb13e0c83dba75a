// One pull page of a seeded business as the website answers it, whole, against its golden
// file: a change to any record's fields, their order, the page's shape or the deletions shows
// as a diff. What differs from run to run (the seed's id prefix, times) is put in words.
#include <regex>

#include "tests/golden_text.h"
#include "tests/site/site_test_util.h"

namespace quendrix::testing {
namespace {

// `v` with the seed's random id prefix as "seed-PREFIX-", every time as "TIME", and the
// versions and cursor counted from the seed's first change (1, 2, …).
Json steady(const Json& v, const std::string& idPrefix, long long firstVersion) {
    static const std::regex kTime(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z)");
    if (v.is_object()) {
        Json out = Json::object();
        for (const auto& [key, item] : v.items()) {
            const bool counted = (key == "version" || key == "cursor") && item.is_number_integer();
            out[key] = counted ? Json(item.get<long long>() - firstVersion + 1)
                               : steady(item, idPrefix, firstVersion);
        }
        return out;
    }
    if (v.is_array()) {
        Json out = Json::array();
        for (const Json& item : v) out.push_back(steady(item, idPrefix, firstVersion));
        return out;
    }
    if (!v.is_string()) return v;
    std::string text = v.get<std::string>();
    for (std::size_t at; (at = text.find(idPrefix)) != std::string::npos;)
        text.replace(at, idPrefix.size(), "seed-PREFIX-");
    return std::regex_replace(text, kTime, "TIME");
}

TEST(SitePullPage, ASeededBusinesssFirstPageIsAsItHasAlwaysBeen) {
    SiteProcess site;
    Api api{site};
    pairFresh(site, api, "SHOP");
    // Every kind of record once, and two of them deleted again.
    const Json seeded =
        site.adminPost("/admin/seed", {{"business", "SHOP"}, {"count", 12}, {"delete_every", 6}});
    ASSERT_EQ(seeded["count"], 12);
    const Reply page = api.pull(0, 8);
    ASSERT_EQ(page.status, 200) << page.text;
    const Json shown = steady(page.body, seeded["id_prefix"].get<std::string>(),
                              seeded["first_version"].get<long long>());
    EXPECT_TRUE(matchesGolden("site/pull-page-seeded.json", shown.dump(2) + "\n"));
}

}  // namespace
}  // namespace quendrix::testing
