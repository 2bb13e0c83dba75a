/*
 * Checks that the direct ways of queueing a change, insertWithMutation and appendNewMutation,
 * leave the same bytes in the outbox as building an envelope with makeMutation and passing it to
 * appendMutation. Each comparison writes through both paths into two separate stores under one
 * mutation id and compares the stored text. The remaining tests feed in a record that cannot be
 * written and check that the surrounding transaction leaves no row behind.
 */
#include "core/sync/outbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/platform/json_text.h"
#include "core/store/local_store_internal.h"
#include "tests/core/net/temp_store.h"

namespace quendrix {
namespace {

// The outbox entry's text as stored: what the push will read and send.
std::string storedEntryText(LocalStore& store, const std::string& mutationId) {
    // Goes to SQLite directly because a parsed and reprinted entry could hide a difference in
    // spacing, escapes or key order.
    sqlite3* db = LocalStoreAccess::handle(store);
    sqlite3_stmt* s = nullptr;
    // An EXPECT and not an ASSERT, since GoogleTest's fatal checks return without a value and so
    // only compile in functions returning void.
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT doc FROM outbox WHERE k1 = ?1", -1, &s, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(s, 1, mutationId.c_str(), -1, SQLITE_TRANSIENT);
    std::string text;
    if (sqlite3_step(s) == SQLITE_ROW)
        text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    // The column's text belongs to the statement and is gone after this call, so it has been
    // copied into a string first. An id with no row gives an empty text.
    sqlite3_finalize(s);
    return text;
}

// One record for the test below, together with the names of those of its fields that are sent as
// child lists.
struct OneTextCase {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char* name;
    Json record;
    // Either empty or exactly two names: the test has a call for each of these and none for a
    // single name.
    std::vector<std::string> children;
};

class InsertWithMutationTest : public ::testing::TestWithParam<OneTextCase> {};

// The entry written from the record's one text is, byte for byte, the one the envelope path
// (makeMutation, then appendMutation) writes, and the record reads back as given.
TEST_P(InsertWithMutationTest, WritesTheEntryTheEnvelopePathWrites) {
    const OneTextCase& c = GetParam();
    testing::TempStore store;
    const std::string time = "2023-11-14T22:13:20.000Z";
    std::string mutationId;
    store->transaction({"sale", "outbox"}, [&] {
        // The names are passed as braced lists, whose length is fixed in the source, so the two
        // lengths need a call each. "synced" is the field to keep out of the entry.
        if (c.children.size() == 2) {
            mutationId = insertWithMutation(*store, "sale", "sale", c.record,
                                            {c.children[0], c.children[1]}, {"synced"}, time);
        } else {
            mutationId = insertWithMutation(*store, "sale", "sale", c.record, {}, {"synced"}, time);
        }
    });
    // The whole record is kept in the sale table, including the "synced" field that the entry
    // leaves out.
    EXPECT_EQ(store->get("sale", c.record["id"]), c.record);

    MutationSpec draft;
    draft.entity = "sale";
    draft.recordId = c.record["id"];
    draft.deviceTime = time;
    // Without child names the draft's children stay unset, which is not the same as an empty
    // object.
    if (!c.children.empty()) draft.children = Json::object();
    for (auto it = c.record.begin(); it != c.record.end(); ++it) {
        // The id travels as the draft's recordId and "synced" is not sent at all, so neither
        // belongs among the changes.
        if (it.key() == "id" || it.key() == "synced") continue;
        // An empty name stands in where there is no child list; no field of the records has an
        // empty key, so it matches nothing.
        const bool child = it.key() == (c.children.empty() ? "" : c.children[0]) ||
                           it.key() == (c.children.size() < 2 ? "" : c.children[1]);
        (child ? (*draft.children)[it.key()] : draft.changes[it.key()]) = it.value();
    }
    Json envelope = makeMutation(draft);
    // Both entries must carry the same id, or their texts would differ in it whatever the rest
    // holds.
    envelope["mutation_id"] = mutationId;
    // A second store is needed because the id is the outbox key, and one outbox could not hold
    // both entries under it.
    testing::TempStore other;
    other->transaction({"outbox"}, [&] { appendMutation(*other, envelope); });

    const std::string written = storedEntryText(*store, mutationId);
    EXPECT_EQ(written, storedEntryText(*other, mutationId));
    EXPECT_EQ(store->firstWrittenByIndex("outbox", "status", "pending"),
              other->firstWrittenByIndex("outbox", "status", "pending"));
    // Shows that an entry was really queued: two missing entries would both read as an empty text
    // and pass the comparison above.
    EXPECT_EQ(store->countByIndex("outbox", "status", "pending"), 1u);
}

// The first case holds a null field and an empty payments list, and both have to appear in the
// entry instead of being dropped as if absent. The last has no child lists, which takes the test
// through its other call.
INSTANTIATE_TEST_SUITE_P(
    Records, InsertWithMutationTest,
    ::testing::Values(
        OneTextCase{"SaleWithLinesAndPayments",
                    {{"id", "s-1"},
                     {"number", "INV-D00-000001"},
                     {"grand_total", 539.99},
                     {"due_total", 0},
                     {"note", nullptr},
                     {"items", {{{"id", "i-1"}, {"name", "Ghee – 1 kg"}, {"quantity", 2}}}},
                     {"payments", Json::array()},
                     {"synced", false}},
                    {"items", "payments"}},
        // Texts that need escaping, Urdu, and a child list between the changes.
        OneTextCase{"EscapedTextsAndChildrenBetweenChanges",
                    {{"id", "s-\"2\""},
                     {"items", {{{"name", "چائے \"خاص\"\n\\"}}}},
                     {"note", "tab\there"},
                     {"payments", {{{"amount", 1.5}}}},
                     {"kind", "return"},
                     {"synced", false}},
                    {"items", "payments"}},
        OneTextCase{
            "NoChildren", {{"id", "s-3"}, {"number", "INV-D00-000003"}, {"synced", false}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InsertWithMutation, ARecordWithoutTextIdIsRefusedAndWritesNothing) {
    testing::TempStore store;
    EXPECT_THROW(store->transaction({"sale", "outbox"},
                                    [&] {
                                        // The id is the number 7, while record ids are texts. The
                                        // StoreError leaves through the transaction, which undoes
                                        // whatever was written before it.
                                        insertWithMutation(*store, "sale", "sale", {{"id", 7}}, {},
                                                           {}, "2023-11-14T22:13:20.000Z");
                                    }),
                 StoreError);
    EXPECT_EQ(store->count("sale"), 0u);
    EXPECT_EQ(store->count("outbox"), 0u);
}

TEST(InsertWithMutation, TextThatIsNotUtf8IsRefusedAndWritesNothing) {
    testing::TempStore store;
    // C3 announces a two-byte character, but 28 is a plain "(" and cannot continue it, so the text
    // is not valid UTF-8.
    const Json record = {{"id", "s-1"}, {"name", std::string("\xC3\x28")}};
    EXPECT_THROW(store->transaction({"sale", "outbox"},
                                    [&] {
                                        insertWithMutation(*store, "sale", "sale", record, {}, {},
                                                           "2023-11-14T22:13:20.000Z");
                                    }),
                 StoreError);
    EXPECT_EQ(store->count("sale"), 0u);
    EXPECT_EQ(store->count("outbox"), 0u);
}

// A draft queued with its new id is the entry the envelope path writes for it, byte for
// byte, and counts as pending as that one does.
TEST(AppendNewMutation, WritesTheEntryTheEnvelopePathWrites) {
    MutationSpec draft;
    draft.entity = "milk_delivery";
    draft.recordId = "d-1";
    draft.baseVersion = 4;
    // Values on which two writers could easily part: a decimal without a fraction, Urdu with
    // quotes to escape, and a null that must be sent and not left out.
    draft.changes = {{"quantity", 2.0}, {"note", "صبح \"دیر\" سے"}, {"rate", nullptr}};
    draft.deviceTime = "2023-11-14T22:13:20.000Z";
    // Copied before the draft is moved into appendNewMutation, after which its contents can no
    // longer be relied on.
    const MutationSpec same = draft;

    testing::TempStore store;
    std::string mutationId;
    store->transaction({"outbox"},
                       [&] { mutationId = appendNewMutation(*store, std::move(draft)); });
    Json envelope = makeMutation(same);
    // Takes over the id that appendNewMutation returned, so that the texts can agree in every
    // byte.
    envelope["mutation_id"] = mutationId;
    testing::TempStore other;
    other->transaction({"outbox"}, [&] { appendMutation(*other, envelope); });

    EXPECT_EQ(storedEntryText(*store, mutationId), storedEntryText(*other, mutationId));
    EXPECT_EQ(store->countByIndex("outbox", "status", "pending"), 1u);
    EXPECT_EQ(store->firstWrittenByIndex("outbox", "status", "pending"),
              other->firstWrittenByIndex("outbox", "status", "pending"));
}

TEST(AppendNewMutation, TextThatIsNotUtf8IsRefusedAndWritesNothing) {
    testing::TempStore store;
    MutationSpec draft;
    draft.entity = "customer";
    draft.recordId = "c-1";
    draft.changes = {{"name", std::string("\xC3\x28")}};
    EXPECT_THROW(store->transaction({"customer", "outbox"},
                                    [&] {
                                        // This write is valid and comes first. Finding no customer
                                        // afterwards therefore shows that the failed entry took
                                        // the whole transaction back, not only itself.
                                        store->put("customer", {{"id", "c-1"}});
                                        appendNewMutation(*store, std::move(draft));
                                    }),
                 StoreError);
    EXPECT_EQ(store->count("customer"), 0u);
    EXPECT_EQ(store->count("outbox"), 0u);
    // The pending count has to go back along with the row, or the till would report a change that
    // is not there.
    EXPECT_EQ(store->countByIndex("outbox", "status", "pending"), 0u);
}

}  // namespace
}  // namespace quendrix
