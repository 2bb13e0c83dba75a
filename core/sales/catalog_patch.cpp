/*
 * Applies a run of records to a Catalog in place. add() moves to the record's stage, which closes
 * the stages before it, then writes the record into a slot. Slots new to the patch wait in lists
 * and are merged into the sorted key orders when a stage closes, so searches by key see them only
 * from then on. Variants link themselves into their product's list and note which indexes they
 * touch. finish() must come last: it closes what is still open, patches the barcode and code
 * indexes, forgets products nothing needs and squeezes the texts.
 */
#include "core/sales/catalog_patch.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <utility>

#include "core/sales/catalog_growth.h"
#include "core/store/utf16_collation.h"

namespace quendrix {

namespace {

using Slots = std::vector<std::uint32_t>;

using KeyView = CatalogKeyView;

// Text that does not parse, or is out of range, gives 0, since from_chars then leaves the value as
// it was. Such keys still get a fixed order from the text comparison in compareKeys.
long double numberOf(std::string_view text) {
    long double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The store's key order: numbers by value before texts by UTF-16 code units. A number
// written two ways ("5", "5.0") is two keys here, ordered by their text after the value.
int compareKeys(KeyView a, KeyView b) {
    if (a.number != b.number) return a.number ? -1 : 1;
    if (!a.number) return store::compareUtf16(a.text, b.text);
    // Compared as numbers, 9 comes before 10, which their texts would put the other way round. For
    // "5" and "5.0" the values tie and the shorter text comes first.
    const long double x = numberOf(a.text), y = numberOf(b.text);
    if (x != y) return x < y ? -1 : 1;
    return a.text.compare(b.text);
}

// The leading letter keeps the number 5 ("n5") and the text 5 ("t5") apart in the maps of named
// keys, as compareKeys does in the orders.
std::string mapKey(const CatalogKey& key) { return (key.number ? "n" : "t") + key.text; }

// Binary search of a key order, giving the slot or kNone. It reads keys through the slots, so a
// slot in the order must keep its key readable. A slot waiting in one of the new lists is not
// found.
template <typename KeyOf>
std::uint32_t findKey(const Slots& order, const CatalogKey& key, KeyOf keyOf) {
    const KeyView k{key.number, key.text};
    const auto at =
        std::lower_bound(order.begin(), order.end(), k,
                         [&](std::uint32_t s, KeyView x) { return compareKeys(keyOf(s), x) < 0; });
    if (at == order.end() || compareKeys(keyOf(*at), k) != 0) return CatalogColumn::kNone;
    return *at;
}

// Adds `added`, sorted by `less`, into `index`, sorted by `less`: a search for each added
// slot and one pass of copies, not a comparison for every slot held.
template <typename T, typename Less>
void insertSorted(std::vector<T>& index, const std::vector<T>& added, Less less) {
    if (added.empty()) return;
    if (index.empty()) {
        index = added;
        return;
    }
    std::vector<T> out;
    out.reserve(index.size() + added.size());
    auto from = index.begin();
    for (const T& a : added) {
        // Each search starts where the last one ended, which is right only because `added` is
        // sorted too. Equal elements go after those already held: index 2, 5, 9 with added 3, 9
        // gives 2, 3, 5, 9, 9, where the last 9 is the added one.
        const auto at = std::upper_bound(from, index.end(), a, less);
        out.insert(out.end(), from, at);
        out.push_back(a);
        from = at;
    }
    out.insert(out.end(), from, index.end());
    index = std::move(out);
}

// Records often need no sort at all if they come in key order, so that is tested first. The sort
// must be stable: mergeKeys takes the last of equal keys to be the latest added.
template <typename Less>
void sortSlots(Slots& slots, Less less) {
    if (!std::is_sorted(slots.begin(), slots.end(), less))
        std::stable_sort(slots.begin(), slots.end(), less);
}

// Merges the slots given a key in this patch into the key order. Of slots with the same
// key the last added is kept and the others handed to `drop`.
template <typename KeyOf, typename Drop>
void mergeKeys(Slots& order, Slots& added, KeyOf keyOf, Drop drop) {
    if (added.empty()) return;
    const auto less = [&](std::uint32_t a, std::uint32_t b) {
        return compareKeys(keyOf(a), keyOf(b)) < 0;
    };
    sortSlots(added, less);
    Slots kept;
    kept.reserve(added.size());
    for (std::size_t i = 0; i < added.size(); ++i) {
        // In a sorted list "not less than the next" means the same key. If slots 4, 7 and 2 were
        // added in that order under one key, 4 and 7 are dropped and 2 is kept.
        if (i + 1 < added.size() && !less(added[i], added[i + 1])) {
            drop(added[i]);
            continue;
        }
        kept.push_back(added[i]);
    }
    insertSorted(order, kept, less);
    // Emptied so that a later stage can use the same list again: closeProducts merges only the
    // rates that products named after closeRates.
    added.clear();
}

}  // namespace

// The view points into the slot's own string, so it must not be kept across a change to m_rates.
KeyView Catalog::Patch::rateKey(std::uint32_t s) const {
    return {m_c.m_rates[s].key.number, m_c.m_rates[s].key.text};
}
KeyView Catalog::Patch::productKey(std::uint32_t s) const {
    return {(m_c.m_products[s].flags & kNumberKey) != 0, m_c.productField(s, kProductId)};
}
KeyView Catalog::Patch::variantKey(std::uint32_t s) const {
    return {(m_c.m_variants[s].flags & kNumberKey) != 0, m_c.variantField(s, kVariantId)};
}

void Catalog::Patch::add(const CatalogRecord& record) {
    switch (record.table) {
        case CatalogRecord::Table::taxRate:
            enter(Stage::rates);
            putRate(record);
            break;
        case CatalogRecord::Table::product:
            enter(Stage::products);
            putProduct(record);
            break;
        case CatalogRecord::Table::variant:
            enter(Stage::variants);
            putVariant(record);
            break;
    }
}

void Catalog::Patch::enter(Stage stage) {
    // A closed stage cannot be opened again, because its keys are already merged. After finish()
    // the stage is done, so a record of any table throws here.
    if (stage < m_stage) throw std::logic_error("catalogue records out of table order");
    // Goes through the stages one by one, so a patch holding only variants still closes rates and
    // products first. Each close runs before m_stage moves on.
    while (m_stage < stage) {
        switch (m_stage) {
            case Stage::rates:
                closeRates();
                m_stage = Stage::products;
                break;
            case Stage::products:
                closeProducts();
                m_stage = Stage::variants;
                break;
            case Stage::variants:
                closeVariants();
                m_stage = Stage::done;
                break;
            case Stage::done:
                return;
        }
    }
}

void Catalog::Patch::finish() {
    // The variant order has to be settled first: closing it also frees slots whose key was given
    // twice, and the steps below must see them as freed.
    enter(Stage::done);
    patchVariantIndexes();
    freeProducts();
    // Freed slots become reusable only now. Reused earlier, a slot still standing in the key order
    // under its old key would take on a new one and break the sorting.
    m_c.m_freeVariants.insert(m_c.m_freeVariants.end(), m_freed.begin(), m_freed.end());
    m_c.squeezeTexts();
}

// ---- tax rates ----

void Catalog::Patch::putRate(const CatalogRecord& r) {
    std::uint32_t q = findKey(m_c.m_rateOrder, r.key, [&](std::uint32_t s) { return rateKey(s); });
    if (q == kNone) {
        // Removing a rate that is not held changes nothing. A rate that is held keeps its slot and
        // key when removed, so the slot numbers stored in products stay right.
        if (r.removed) return;
        q = static_cast<std::uint32_t>(m_c.m_rates.size());
        makeRoom(m_c.m_rates, 1);
        m_c.m_rates.push_back({r.key, false, 0});
        m_newRates.push_back(q);
    }
    Rate& rate = m_c.m_rates[q];
    rate.present = !r.removed;
    rate.rate = r.removed ? 0 : r.number;
}

std::uint32_t Catalog::Patch::rateNamed(const CatalogKey& key) {
    const std::uint32_t q =
        findKey(m_c.m_rateOrder, key, [&](std::uint32_t s) { return rateKey(s); });
    if (q != kNone) return q;
    // A product may name a rate that has no record. It gets a slot marked not present, and the map
    // lets later products of this patch share it, as the order does not show it before
    // closeProducts. The slot number is the size before the push, so nothing may be added to
    // m_rates in between.
    const auto [named, isNew] =
        m_namedRates.try_emplace(mapKey(key), static_cast<std::uint32_t>(m_c.m_rates.size()));
    if (isNew) {
        makeRoom(m_c.m_rates, 1);
        m_c.m_rates.push_back({key, false, 0});
        m_newRates.push_back(named->second);
    }
    return named->second;
}

void Catalog::Patch::closeRates() {
    // A rate given twice in one patch keeps the later; the earlier slot is left unnamed.
    mergeKeys(
        m_c.m_rateOrder, m_newRates, [&](std::uint32_t s) { return rateKey(s); },
        [&](std::uint32_t s) { m_c.m_rates[s] = Rate{}; });
}

// ---- products ----

std::uint32_t Catalog::Patch::newProduct(const CatalogKey& key) {
    // A slot freed earlier is taken before the array grows. The product starts without kPresent
    // and with an empty name, so it holds just a key until putProduct fills it in.
    std::uint32_t p;
    if (!m_c.m_freeProducts.empty()) {
        p = m_c.m_freeProducts.back();
        m_c.m_freeProducts.pop_back();
    } else {
        p = static_cast<std::uint32_t>(m_c.m_products.size());
        makeRoom(m_c.m_products, 1);
        m_c.m_products.emplace_back();
    }
    Product& product = m_c.m_products[p];
    product = Product{};
    product.text = m_c.m_blocks.add({key.text, {}});
    product.flags = kUsed | (key.number ? kNumberKey : 0);
    return p;
}

// Leaves product.text at the dead block, so the caller must store a new block or reset the slot.
void Catalog::Patch::clearProductTexts(std::uint32_t p) {
    Product& product = m_c.m_products[p];
    m_c.m_productLower.drop(product.lowerEntry);
    m_c.m_productUr.drop(product.urduEntry);
    product.lowerEntry = product.urduEntry = kNone;
    m_c.m_blocks.drop(product.text, kProductFields);
}

void Catalog::Patch::putProduct(const CatalogRecord& r) {
    const auto keyOf = [&](std::uint32_t s) { return productKey(s); };
    std::uint32_t p = findKey(m_c.m_productOrder, r.key, keyOf);
    if (p == kNone) {
        if (r.removed) return;
        p = newProduct(r.key);
        m_newProducts.push_back(p);
    }
    if (r.removed) {
        // The slot is only named by variants and has no record to take away.
        if (!(m_c.m_products[p].flags & kPresent)) return;
        // Its variants stay, unlisted, for the product may come back; its key stays for them.
        clearProductTexts(p);
        Product& product = m_c.m_products[p];
        product.text = m_c.m_blocks.add({r.key.text, {}});
        product.flags &= static_cast<std::uint8_t>(~(kPresent | kActive));
        product.rate = kNone;
        // Put down for freeProducts, which forgets the product if no variant is linked to it at
        // the end of the patch.
        m_unlinked.push_back(p);
        return;
    }
    clearProductTexts(p);
    const std::uint32_t rate = r.link ? rateNamed(*r.link) : kNone;
    // firstVariant is left alone, so the variants already linked stay with the product when its
    // record is replaced or comes back.
    Product& product = m_c.m_products[p];
    product.text = m_c.m_blocks.add({r.key.text, r.name});
    product.flags = kUsed | kPresent | (r.active ? kActive : 0) | (r.key.number ? kNumberKey : 0);
    product.lowerEntry = m_c.m_productLower.add(r.nameLower, p);
    product.urduEntry = m_c.m_productUr.add(r.nameUr, p);
    product.rate = rate;
}

std::uint32_t Catalog::Patch::productNamed(const CatalogKey& key) {
    const std::uint32_t p =
        findKey(m_c.m_productOrder, key, [&](std::uint32_t s) { return productKey(s); });
    if (p != kNone) return p;
    // Works as rateNamed does: variants naming the same unknown product share one slot, which
    // enters the key order in closeVariants.
    const auto [named, isNew] = m_namedProducts.try_emplace(mapKey(key), kNone);
    if (isNew) {
        named->second = newProduct(key);
        m_newProducts.push_back(named->second);
    }
    return named->second;
}

void Catalog::Patch::closeProducts() {
    // Takes in the rates that only products named. The map gave each key one slot, so there is
    // nothing to drop.
    mergeKeys(
        m_c.m_rateOrder, m_newRates, [&](std::uint32_t s) { return rateKey(s); },
        [](std::uint32_t) {});
    // A product given twice in one patch keeps the later record; the earlier slot is freed.
    mergeKeys(
        m_c.m_productOrder, m_newProducts, [&](std::uint32_t s) { return productKey(s); },
        [&](std::uint32_t s) {
            // The slot is new in this patch and variants come only in the next stage, so none is
            // linked to it and it can be freed at once.
            clearProductTexts(s);
            m_c.m_products[s] = Product{};
            m_c.m_freeProducts.push_back(s);
        });
}

// ---- variants ----

void Catalog::Patch::clearVariant(std::uint32_t v) {
    // Takes the slot out of its product's doubly linked list. With 7, 4, 9 in the list, clearing 4
    // joins 7 and 9; clearing 7, which has no previous, makes 4 the product's firstVariant.
    Variant& variant = m_c.m_variants[v];
    m_c.m_blocks.drop(variant.text, kVariantFields);
    m_c.m_variantLower.drop(variant.nameEntry);
    variant.nameEntry = kNone;
    if (variant.product == kNone) return;
    if (variant.previous != kNone)
        m_c.m_variants[variant.previous].next = variant.next;
    else
        m_c.m_products[variant.product].firstVariant = variant.next;
    if (variant.next != kNone) m_c.m_variants[variant.next].previous = variant.previous;
    // The product may have lost its last variant, so freeProducts looks at it again.
    m_unlinked.push_back(variant.product);
    variant.product = variant.next = variant.previous = kNone;
}

void Catalog::Patch::putVariant(const CatalogRecord& r) {
    const auto keyOf = [&](std::uint32_t s) { return variantKey(s); };
    std::uint32_t v = findKey(m_c.m_variantOrder, r.key, keyOf);
    // Both stay false for a new or a removed variant, so its slot is marked for both indexes.
    bool sameBarcode = false, sameSku = false;
    // A slot removed earlier in this patch is still in the order, with its key, until the
    // order is patched.
    if (v != kNone && !(m_c.m_variants[v].flags & kUsed)) v = kNone;
    if (v == kNone) {
        if (r.removed) return;
        if (!m_c.m_freeVariants.empty()) {
            v = m_c.m_freeVariants.back();
            m_c.m_freeVariants.pop_back();
        } else {
            v = static_cast<std::uint32_t>(m_c.m_variants.size());
            makeRoom(m_c.m_variants, 1);
            m_c.m_variants.emplace_back();
        }
        m_newVariants.push_back(v);
    } else {
        // A barcode or code that stays keeps its place in its index.
        if (!r.removed) {
            // A missing barcode or code counts as empty text on both sides, so none before and
            // none now is the same. The comparison comes before the slot's texts are replaced
            // below.
            const std::uint8_t flags = m_c.m_variants[v].flags;
            const auto held = [&](Flag has, VariantField f) {
                return (flags & has) ? m_c.variantField(v, f) : std::string_view();
            };
            const auto given = [](const std::optional<std::string>& text) {
                return text ? std::string_view(*text) : std::string_view();
            };
            sameBarcode = held(kHasBarcode, kBarcode) == given(r.barcode);
            sameSku = held(kHasSku, kSku) == given(r.sku);
        }
        clearVariant(v);
    }
    if (!sameBarcode) m_barcodeTouched.push_back(v);
    if (!sameSku) m_skuTouched.push_back(v);
    // variant.text still points at the dropped block, whose bytes stay until a squeeze, so
    // variantKey goes on working with the number flag kept here. Losing kUsed makes a later record
    // with this key take another slot.
    if (r.removed) {
        // The key stays readable for the order until the patch closes it.
        m_c.m_variants[v].flags &= kNumberKey;
        m_freed.push_back(v);
        return;
    }
    const std::uint32_t product = r.link ? productNamed(*r.link) : kNone;
    const std::string_view barcode = r.barcode ? std::string_view(*r.barcode) : std::string_view();
    const std::string_view sku = r.sku ? std::string_view(*r.sku) : std::string_view();
    Variant& variant = m_c.m_variants[v];
    variant.text = m_c.m_blocks.add({r.key.text, r.name, barcode, sku});
    variant.flags = kUsed | (r.active ? kActive : 0) | (r.key.number ? kNumberKey : 0) |
                    (barcode.empty() ? 0 : kHasBarcode) | (sku.empty() ? 0 : kHasSku);
    variant.price = r.number;
    variant.nameEntry = m_c.m_variantLower.add(r.nameLower, v);
    variant.product = product;
    // The variant goes to the front of its product's list, even if it was in that list before. Its
    // previous needs no setting: the slot is either fresh or was unlinked by clearVariant.
    if (product != kNone) {
        std::uint32_t& first = m_c.m_products[product].firstVariant;
        if (first != kNone) m_c.m_variants[first].previous = v;
        variant.next = first;
        first = v;
    }
}

void Catalog::Patch::closeVariants() {
    mergeKeys(
        m_c.m_productOrder, m_newProducts, [&](std::uint32_t s) { return productKey(s); },
        [](std::uint32_t) {});
    // Must come before the merge: a key removed and given again in this patch has a new slot
    // waiting, and both would otherwise stand in the order.
    if (!m_freed.empty())
        std::erase_if(m_c.m_variantOrder,
                      [&](std::uint32_t s) { return !(m_c.m_variants[s].flags & kUsed); });
    // Worked out here because mergeKeys empties m_newVariants.
    const bool orderChanged = !m_freed.empty() || !m_newVariants.empty();
    // A variant given twice in one patch keeps the later record; the earlier slot is freed.
    mergeKeys(
        m_c.m_variantOrder, m_newVariants, [&](std::uint32_t s) { return variantKey(s); },
        [&](std::uint32_t s) {
            clearVariant(s);
            // Without flags the slot is left out when patchVariantIndexes puts the touched ones
            // back. Its key is no longer needed, as it never entered the order.
            m_c.m_variants[s].flags = 0;
            m_freed.push_back(s);
        });
    if (orderChanged) {
        // Gives each slot its place in the key order, and kNone to slots outside it. An order of
        // 5, 2, 0 gives slot 5 rank 0, slot 2 rank 1 and slot 0 rank 2.
        m_c.m_rank.assign(m_c.m_variants.size(), kNone);
        for (std::size_t i = 0; i < m_c.m_variantOrder.size(); ++i)
            m_c.m_rank[m_c.m_variantOrder[i]] = static_cast<std::uint32_t>(i);
    }
}

void Catalog::Patch::patchVariantIndexes() {
    const auto& variants = m_c.m_variants;
    std::vector<std::uint8_t> touched;
    // The index loses the touched slots and takes back those that belong in it.
    const auto patch = [&](Slots& index, Slots& slots, Flag has, VariantField field) {
        if (slots.empty()) return;
        // A slot can be touched more than once in a patch; left double, it would be added to the
        // index twice.
        std::sort(slots.begin(), slots.end());
        slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
        touched.assign(variants.size(), 0);
        for (const std::uint32_t v : slots) touched[v] = 1;
        // The touched slots already hold their new texts, so the index may be out of order until
        // they are gone. Only then can insertSorted search it.
        std::erase_if(index, [&](std::uint32_t s) { return touched[s] != 0; });
        const auto less = [&](std::uint32_t a, std::uint32_t b) {
            const int c = m_c.variantField(a, field).compare(m_c.variantField(b, field));
            // Variants with the same text are ordered by slot, so equal barcodes stand together in
            // a fixed order.
            return c != 0 ? c < 0 : a < b;
        };
        Slots added;
        for (const std::uint32_t v : slots)
            if ((variants[v].flags & kUsed) && (variants[v].flags & has)) added.push_back(v);
        sortSlots(added, less);
        insertSorted(index, added, less);
    };
    patch(m_c.m_byBarcode, m_barcodeTouched, kHasBarcode, kBarcode);
    patch(m_c.m_bySku, m_skuTouched, kHasSku, kSku);
}

// A product that is only named, with no variant left naming it, is forgotten.
void Catalog::Patch::freeProducts() {
    std::sort(m_unlinked.begin(), m_unlinked.end());
    m_unlinked.erase(std::unique(m_unlinked.begin(), m_unlinked.end()), m_unlinked.end());
    Slots gone;
    for (const std::uint32_t p : m_unlinked) {
        const Product& product = m_c.m_products[p];
        // Passes over slots already free and products that have a record; a product with a record
        // stays even without variants.
        if (!(product.flags & kUsed) || (product.flags & kPresent)) continue;
        if (product.firstVariant == kNone) gone.push_back(p);
    }
    if (gone.empty()) return;
    // Out of the order first: it is searched by the keys the slots still hold.
    for (const std::uint32_t p : gone) m_c.m_products[p].flags &= static_cast<std::uint8_t>(~kUsed);
    std::erase_if(m_c.m_productOrder,
                  [&](std::uint32_t s) { return !(m_c.m_products[s].flags & kUsed); });
    for (const std::uint32_t p : gone) {
        clearProductTexts(p);
        m_c.m_products[p] = Product{};
        m_c.m_freeProducts.push_back(p);
    }
}

}  // namespace quendrix
