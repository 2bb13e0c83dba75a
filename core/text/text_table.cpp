/*
 * Supplies the general list of Urdu texts with their English, and works out the website's host
 * name that some of them mention. When the table is built, the configured address passes through
 * hostOfUrl() to websiteDomain(), which the four sentence functions splice into their wording; the
 * finished sentences then become table entries next to the plain ones. The lookup in translate.cpp
 * indexes the entries by their Urdu text, so the exact bytes of a source matter, while the order
 * counts just for repeated sources: the first one listed wins.
 */
#include "core/text/text_table.h"

#include "core/build_config.h"

namespace quendrix {

std::string hostOfUrl(std::string_view url) {
    // A view into the caller's characters: trimming it moves its bounds and leaves url as it was.
    // The result is returned as a std::string because a view could outlive a temporary argument.
    std::string_view rest = url;
    if (auto scheme = rest.find("://"); scheme != std::string_view::npos) {
        // The 3 is the length of the separator, so the view now starts right after both slashes.
        // find() matched all three characters, which keeps remove_prefix() within the view.
        rest.remove_prefix(scheme + 3);
    }
    // The host part ends at the first slash, question mark or hash, whichever comes first:
    // host?x=1 and host/a#b both leave host. With none of them find_first_of() gives npos, and
    // substr(0, npos) keeps the whole view.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // A user part is dropped after the path is gone, so that an at sign in a path is not taken for
    // one: host/a@b is already host here, and would have become b in the other order. The last at
    // sign counts, so a@b@host leaves host. This must also precede the port step, since a user
    // part may hold a colon, as in name:word@host.
    if (auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    // Checked before the port step because an IPv6 address is full of colons: cutting [::1]:80 at
    // its first colon would leave a lone bracket. The empty test comes first since front() on an
    // empty view is undefined behaviour.
    if (!rest.empty() && rest.front() == '[') {
        // A bracketed IPv6 literal keeps its colons.
        auto close = rest.find(']');
        // Taking close + 1 characters includes the closing bracket and drops a port behind it: in
        // [::1]:80 the bracket is at index 4, so the first 5 characters, [::1], are returned.
        // Without a closing bracket the rest is returned as it stands.
        return std::string(close == std::string_view::npos ? rest : rest.substr(0, close + 1));
    }
    // What is left is a host with an optional port: host:80 is cut at index 4 to host, and without
    // a colon substr() takes all of it. An empty rest is allowed too, because substr() from 0 is
    // valid on an empty view.
    return std::string(rest.substr(0, rest.find(':')));
}

// Parses the build setting on each call and keeps no copy. As long as that setting does not change
// during a run, sentences made at different times are equal, which the table needs: a key made
// while it is filled must match the one made later for a lookup.
std::string websiteDomain() { return hostOfUrl(build::kWebsiteUrl); }

// The result is both a text to show and a key of the table, so code that wants its English should
// pass this function's return value to the lookup. A copy typed out with a fixed domain would stop
// matching as soon as the website setting changes.
std::string oldAppUpdateText() {
    // The chain starts with a literal plus the std::string from websiteDomain(), which makes each
    // + a string concatenation; two literals joined by + would not compile. The spaces around the
    // domain sit inside the literals, since nothing is added between the pieces.
    return "یہ پرانی ایپ خود اپڈیٹ نہیں ہو سکتی۔ ایک بار " + websiteDomain() +
           " سے نئی ایپ ڈاؤن لوڈ کر کے انسٹال کریں، اس کے بعد ہر اپڈیٹ یہیں ہو گی۔";
}

// The English half of the entry keyed by oldAppUpdateText(). Its wording can change without
// affecting a lookup, because the index is searched by the Urdu side; the two should still say the
// same thing.
std::string oldAppUpdateEnglish() {
    // With host as the domain the middle reads "the new app from host once; after that". An empty
    // domain would not fail, but would leave two spaces in a row and a sentence that names no
    // website.
    return "This older app cannot update itself. Download and install the new app from " +
           websiteDomain() + " once; after that every update happens here.";
}

// Follows the same rule as oldAppUpdateText(): the domain is part of the lookup key, so the table
// and a lookup must both get the sentence from this function.
std::string noAccountText() {
    // Changing a single character here, even a space or the full stop, changes the key. That is
    // harmless to callers that use the function, as their key changes together with the table's.
    return "اکاؤنٹ نہیں ہے؟ " + websiteDomain() + " پر مفت کاروبار بنائیں، پھر یہاں لاگ اِن کریں۔";
}

// Stored next to noAccountText() in one table entry. Both take the domain from websiteDomain(), so
// the two languages cannot name different websites.
std::string noAccountEnglish() {
    return "No account? Create a free business on " + websiteDomain() + ", then sign in here.";
}

// The build happens inside the first call, and other threads calling meanwhile wait for it. The
// four sentence functions run during that build, so none of them may call textTable() or
// translate(), which would re-enter the unfinished static. Entries with %1 are stored with the
// mark in place: a caller has to look the text up first and put the number in afterwards, because
// a text that already has 5 in place of %1 matches no key. Both languages need the mark, or the
// number would be missing in one.
const std::vector<TextEntry>& textTable() {
    // clang-format off
    static const std::vector<TextEntry> table{
        {"دودھ کی ترسیل", "Milk delivery"},
        {"ماہانہ بل", "Monthly bills"},
        {"دودھ کے گاہک", "Milk customers"},
        {"گوالوں سے دودھ", "Milk from milkmen"},
        {"دہی، مکھن", "Yogurt, butter"},
        {"سب روٹ", "All routes"},
        {"صبح", "Morning"},
        {"شام", "Evening"},
        {"صبح اور شام", "Morning and evening"},
        {"گھر", "Houses"},
        {"کل مقدار", "Total quantity"},
        {"آج نہیں", "Not today"},
        {"معمول", "Usual"},
        {"اضافی", "Extra"},
        {"محفوظ", "Save"},
        {"اس دن کسی گاہک کا دودھ نہیں۔ نئے گاہک مکمل پینل میں جوڑیں، پھر سنک کریں۔", "No milk due to anyone on this day. Add customers in the full panel, then sync."},
        {"یہ فہرست بغیر انٹرنیٹ بھی چلتی ہے۔ تبدیلی سنک پر ویب سائٹ پر چلی جاتی ہے۔", "This list works without internet. Changes go to the website on sync."},
        {"پچھلا دن", "Previous day"},
        {"اگلا دن", "Next day"},
        {"محفوظ ہو گیا", "Saved"},
        {"مقدار درست لکھیں", "Enter a valid quantity"},
        {"ویلمورا", "Velmora"},
        {"ڈیش بورڈ", "Dashboard"},
        {"فروخت اور بل", "Sales and bills"},
        {"مال اور قیمتیں", "Products and prices"},
        {"اسٹاک", "Stock"},
        {"گاہک اور ادھار", "Customers and credit"},
        {"سپلائر", "Suppliers"},
        {"خرید", "Purchases"},
        {"خرچے", "Expenses"},
        {"وصولی اور ادائیگی", "Payments"},
        {"رپورٹیں", "Reports"},
        {"ملازم", "Employees"},
        {"حاضری", "Attendance"},
        {"تنخواہیں", "Payslips"},
        {"اپائنٹمنٹ", "Appointments"},
        {"پوائنٹس", "Loyalty points"},
        {"برانچیں", "Branches"},
        {"موبائل اور کمپیوٹر", "Mobiles and computers"},
        {"بیک اپ", "Backup"},
        {"پورا کاروبار", "Your whole business"},
        {"یہ حصے انٹرنیٹ سے کھلتے ہیں، دوبارہ لاگ اِن کے بغیر۔ بل، اشیاء اور گاہک بغیر انٹرنیٹ بھی چلتے ہیں اور خود سنک ہوتے ہیں۔", "These open over the internet, with no second sign-in. Bills, items and customers also work offline and sync by themselves."},
        {"یہ حصہ کھولنے کے لیے انٹرنیٹ چاہیے۔ بل، اشیاء اور گاہک بغیر انٹرنیٹ بھی چلتے ہیں۔", "This part needs the internet. Bills, items and customers work without it."},
        {"نیا ورژن دستیاب ہے", "A new version is available"},
        {"ڈاؤن لوڈ ہو رہا ہے…", "Downloading…"},
        {"ایک بٹن سے، دوبارہ انسٹال کیے بغیر۔ آپ کا سارا ڈیٹا محفوظ رہے گا۔", "One tap, no reinstall. All your data stays."},
        {"ابھی اپڈیٹ کریں", "Update now"},
        {"اپڈیٹ نہیں ہو سکی", "The update did not work"},
        {oldAppUpdateText(), oldAppUpdateEnglish()},
        {"فون کی سیٹنگ میں \"اس ذریعے سے ایپ انسٹال کرنے کی اجازت\" آن کریں، پھر واپس آ کر دوبارہ \"ابھی اپڈیٹ کریں\" دبائیں۔", "In phone settings, turn on \"Allow from this source\", then come back and press \"Update now\" again."},
        {"نیا ورژن انسٹال ہو رہا ہے… اگر فون پوچھے تو \"اپڈیٹ\" دبائیں۔", "Installing the new version… If the phone asks, press \"Update\"."},
        {"ایک ہی ایپ میں پورا کاروبار", "Your whole business in one app"},
        {"خودکار سنک اور ایپ کے اندر سے اپڈیٹ", "Automatic sync and in-app updates"},
        {"اپنے اکاؤنٹ سے لاگ اِن کریں", "Sign in to your account"},
        {"وہی ای میل یا موبائل اور پاس ورڈ جو آپ ویب سائٹ پر استعمال کرتے ہیں۔ بس ایک بار۔", "The same email or mobile and password you use on the website. Just once."},
        {"لاگ اِن", "Sign in"},
        {noAccountText(), noAccountEnglish()},
        {"کون سا کاروبار کھولیں؟", "Which business to open?"},
        {"کمپیوٹر", "Computer"},
        {"موبائل", "Mobile"},
        {"پوائنٹ آف سیل", "Point of sale"},
        {"تیز بل، اسٹاک اور گاہک، ایک ہی جگہ۔", "Fast billing, stock and customers in one place."},
        {"انٹرنیٹ کے بغیر بھی بل بنتے رہیں گے", "Keep billing even without internet"},
        {"ایک بٹن سے ویب سائٹ کے ساتھ سنک", "Sync with the website in one tap"},
        {"ہر آلے کی اپنی محفوظ چابی", "Every device has its own secure key"},
        {"کوڈ سے جوڑیں", "Connect with a code"},
        {"پاس ورڈ سے", "With password"},
        {"جوڑنے کا کوڈ", "Connect code"},
        {"آسان طریقہ: پینل کے ڈیش بورڈ پر \"نیا بل (POS)\" دبائیں، یہ خود جڑ جائے گا۔ یا پینل میں \"موبائل اور کمپیوٹر\" > \"نیا آلہ جوڑیں\" سے کوڈ لیں۔", "Easiest: press \"New bill (POS)\" on your panel dashboard and it connects by itself. Or get a code from \"Mobiles and computers\" > \"Connect a new device\" in the panel."},
        {"پینل میں \"موبائل اور کمپیوٹر\" کھولیں اور \"نیا آلہ جوڑیں\" دبائیں۔ وہاں جو کوڈ آئے، یہاں لکھ دیں۔", "In the panel, open \"Mobiles and computers\" and press \"Connect a new device\". Type the code it shows here."},
        {"آپ کے کاروبار سے جوڑا جا رہا ہے…", "Connecting to your business…"},
        {"کاروبار کا کوڈ آپ کے پینل کے ڈیش بورڈ پر لکھا ہے۔", "Your business code is shown on your panel dashboard."},
        {"نیا ورژن آ گیا ہے، صفحہ تازہ ہو رہا ہے…", "A new version is here, reloading…"},
        {"آن لائن", "Online"},
        {"آف لائن", "Offline"},
        {"بھیجنا باقی", "waiting to send"},
        {"بل", "Bill"},
        {"پرانے بل", "Past bills"},
        {"سنک کریں", "Sync"},
        {"سنک ہو رہا ہے…", "Syncing…"},
        {"تبدیلیاں آ گئیں…", "changes received…"},
        {"سنک مکمل", "Sync complete"},
        {"بھیجے", "sent"},
        {"وصول", "received"},
        {"رد", "refused"},
        {"ویب سائٹ سے رابطہ نہیں ہو سکا۔ انٹرنیٹ دیکھیں۔", "Could not reach the website. Check the internet."},
        {"بہت زیادہ غلط کوششیں ہو گئیں۔ %1 منٹ بعد دوبارہ کوشش کریں۔", "Too many wrong tries. Try again in %1 min."},
        {"بہت زیادہ غلط کوششیں ہو گئیں۔ تھوڑی دیر بعد دوبارہ کوشش کریں۔", "Too many wrong tries. Try again a little later."},
        {"یہ آلہ بند کر دیا گیا ہے یا لاگ اِن ختم ہو گیا۔ دوبارہ سیٹ اپ کریں۔", "This device was switched off or its sign-in ended. Set it up again."},
        {"دوبارہ سیٹ اپ کریں", "Set up again"},
        {"اس آلے پر پچھلے کاروبار کی %1 تبدیلیاں ابھی نہیں بھیجی گئیں۔ پہلے سنک کریں، یا quendrix-cli export سے انہیں فائل میں محفوظ کریں؛ ورنہ نئے کاروبار سے جوڑنے پر یہ ضائع ہو جائیں گی۔", "This device has %1 changes of the previous business not yet sent. Sync first, or save them to a file with quendrix-cli export; otherwise linking to the new business loses them."},
        {"پھر بھی نئے کاروبار سے جوڑیں (%1 تبدیلیاں ضائع ہوں گی)", "Link to the new business anyway (%1 changes will be lost)"},
        {"جوڑنے کا کوڈ 8 سے 12 حروف، ہندسوں یا \"-\" کا ہوتا ہے، جیسے ABCD-1234۔", "A pairing code has 8 to 12 letters, digits or \"-\", like ABCD-1234."},
        {"یا جوڑنے کا کوڈ", "Or a pairing code"},
        {"کوڈ سے جوڑیں", "Link with the code"},
        {"اسی کوڈ سے دوبارہ کوشش کریں", "Try again with the same code"},
        {"اس آلے کا نام", "This device's name"},
        {"پاس ورڈ دکھائیں", "Show password"},
        {"پاس ورڈ چھپائیں", "Hide password"},
        {"کیپس لاک آن ہے", "Caps Lock is on"},
        {"انٹرنیٹ نہیں ہے۔ کام جاری رکھیں، بعد میں سنک کریں۔", "No internet. Keep working and sync later."},
        {"گاہک کا نام", "Customer name"},
        {"موبائل نمبر (اختیاری)", "Mobile number (optional)"},
        {"اس آلے کو کاروبار سے جوڑیں", "Connect this device to your business"},
        {"یہ صرف ایک بار انٹرنیٹ کے ساتھ ہوتا ہے۔ اس کے بعد بغیر انٹرنیٹ بھی بل بنتے رہیں گے۔", "This needs the internet only once. After that you can keep billing without it."},
        {"ویب سائٹ کا پتہ", "Website address"},
        {"ای میل یا موبائل", "Email or mobile"},
        {"پاس ورڈ", "Password"},
        {"کاروبار کا کوڈ", "Business code"},
        {"دو قدمی لاگ اِن کا کوڈ", "Two-step sign-in code"},
        {"اس آلے کا نام", "Device name"},
        {"کاؤنٹر 1", "Counter 1"},
        {"جوڑیں", "Connect"},
        {"نام لکھیں یا بارکوڈ اسکین کریں", "Type a name or scan a barcode"},
        {"چیز", "Item"},
        {"تعداد", "Qty"},
        {"قیمت", "Price"},
        {"رعایت", "Discount"},
        {"کل", "Total"},
        {"گاہک", "Customer"},
        {"عام گاہک", "Walk-in customer"},
        {"نیا گاہک", "New customer"},
        {"بل پر رعایت", "Bill discount"},
        {"طریقہ", "Method"},
        {"وصول رقم", "Amount received"},
        {"واپس", "Change"},
        {"ادھار", "Credit"},
        {"بل محفوظ کریں", "Save bill"},
        {"آخری بل", "Last bill"},
        {"پرنٹ", "Print"},
        {"نمبر", "Number"},
        {"وقت", "Time"},
        {"شکریہ", "Thank you"},
        {"ابھی کوئی چیز نہیں", "No items yet"},
        {"اوپر سے چیز تلاش کریں یا بارکوڈ اسکین کریں", "Search above or scan a barcode to add items"},
        {"کوئی پرانا بل نہیں", "No past bills yet"},
        {"ذیلی کل", "Subtotal"},
        {"ٹیکس", "Tax"},
        {"بل میں کوئی چیز نہیں", "The bill has no items"},
        {"ادا کی گئی رقم بل سے زیادہ ہے", "The amount paid is more than the bill"},
        {"ادھار کے لیے گاہک چنیں", "Choose a customer for credit"},
        {"دن / رات کا رنگ", "Light / dark"},
        {"ہوم", "Home"},
        {"پینل", "Panel"},
        {"نیا بل", "New bill"},
        {"صبح بخیر", "Good morning"},
        {"دوپہر بخیر", "Good afternoon"},
        {"شام بخیر", "Good evening"},
        {"آج کی فروخت", "Today's sales"},
        {"آج کے بل", "Bills today"},
        {"آج کا ادھار", "Credit today"},
        {"پچھلے 7 دن", "Last 7 days"},
        {"اس آلے پر بنے اور سنک ہو کر آئے بلوں کا حساب", "Counted from the bills on this device, including synced ones"},
        {"فوری کام", "Quick actions"},
        {"مکمل پینل", "Full panel"},
        {"حالیہ بل", "Recent bills"},
        {"مکمل پینل میں اسٹاک، رپورٹیں، ملازم اور باقی سب کچھ ہے۔ اس کے لیے انٹرنیٹ چاہیے۔", "The full panel has stock, reports, staff and everything else. It needs the internet."},
        {"ابھی کوئی بل نہیں۔ پہلا بل بنائیں!", "No bills yet. Make your first one!"},
        {"پینل کھولنے کے لیے انٹرنیٹ چاہیے۔", "The panel needs the internet."},
        {"ابھی سنک نہیں ہوا", "Not synced yet"},
        {"ابھی ابھی سنک ہوا", "Synced just now"},
        {"منٹ پہلے سنک ہوا", "minutes since sync"},
        {"آخری سنک", "Last sync"},
        {"نقد", "Cash"},
        {"کارڈ", "Card"},
        {"بینک ٹرانسفر", "Bank transfer"},
        {"موبائل والیٹ", "Mobile wallet"},
        {"مرکزی", "Main"},
        // What the till says of a field or line it cannot take as typed.
        {"نمبر درست لکھیں", "Enter a valid number"},
        {"تعداد یا قیمت صفر ہے", "Quantity or price is 0"},
        {"اس بل میں صفر تعداد یا صفر قیمت کی چیز ہے۔ پھر بھی محفوظ کریں؟", "This bill has a line with quantity 0 or price 0. Save it anyway?"},
        {"دکان کی ڈیٹا فائل خراب ہے۔ ایپ اسے استعمال نہیں کرے گی تاکہ مزید نقصان نہ ہو۔ حل: quendrix-cli export سے نہ بھیجی گئی تبدیلیاں اور بل فائل میں محفوظ کریں، پھر نئی ڈیٹا فائل جوڑ کر quendrix-cli import سے انہیں واپس لائیں۔", "The shop's data file is damaged. The app will not use it, so that no more is lost. Way out: save the unsent changes and the bills to a file with quendrix-cli export, then link a fresh data file and bring them back with quendrix-cli import."},
        {"دکان کی ڈیٹا فائل نامکمل ہے: اس کا ایک ضروری حصہ غائب ہے یا بدلا ہوا ہے۔ ایپ اسے استعمال نہیں کرے گی تاکہ کچھ ضائع نہ ہو۔ مدد کے لیے quendrix-cli check چلائیں۔", "The shop's data file is incomplete: a part it needs is missing or changed. The app will not use it, so that nothing is lost. For help, run quendrix-cli check."},
        {"یہ ڈیٹا فائل ایپ کے نئے ورژن کی ہے۔ اسے کھولنے کے لیے ایپ اپڈیٹ کریں۔", "This data file is from a newer version of the app. Update the app to open it."},
        {"کاروبار کا محفوظ ریکارڈ خراب ہے، اس لیے اس کا نام نہیں دکھایا جا سکتا۔ فروخت جاری رہے گی؛ آلہ دوبارہ جوڑنے سے یہ ٹھیک ہو جائے گا۔", "The stored business record is damaged, so its name cannot be shown. Selling goes on; linking the device again puts it right."},
        {"آلے کا محفوظ ریکارڈ خراب ہے، اس لیے بل نمبر نہیں بن سکتا۔ آلہ دوبارہ جوڑیں۔", "The stored device record is damaged, so no bill number can be made. Link the device again."},
        {"اس آلے کے رابطے کا محفوظ ریکارڈ خراب ہے، اس لیے سنک نہیں ہو سکتا۔ آلہ دوبارہ جوڑیں۔", "The stored link of this device is damaged, so it cannot sync. Link the device again."},
        {"بل نمبروں کا محفوظ شمار خراب ہے، اس لیے بل نمبر نہیں بن سکتا۔ مدد کے لیے quendrix-cli check چلائیں۔", "The stored count of bill numbers is damaged, so no bill number can be made. For help, run quendrix-cli check."},
        {"ایک محفوظ ترتیب خراب ہے۔ مدد کے لیے quendrix-cli check چلائیں۔", "A stored setting is damaged. For help, run quendrix-cli check."},
        {"ڈیٹا فولڈر مشترکہ عارضی فولڈر (جیسے /tmp) میں نہیں رکھا جا سکتا: وہاں دوسرے صارف اس تک پہنچ سکتے ہیں اور وہ کمپیوٹر دوبارہ شروع ہونے پر مٹ سکتا ہے۔ کوئی اور فولڈر چنیں۔", "The data folder cannot be kept in a shared temporary folder (such as /tmp): other users can reach it there and it may be wiped when the computer restarts. Choose another folder."},
        {"ڈیٹا فولڈر استعمال نہیں ہو سکتا: یہ آپ کا اپنا فولڈر نہیں ہے۔", "The data folder cannot be used: it is not a folder of your own."},
        {"اس صارف کا گھر کا فولڈر معلوم نہیں (HOME خالی ہے)، اس لیے ڈیٹا رکھنے کی کوئی جگہ نہیں۔", "This user's home folder is not known (HOME is empty), so there is no place to keep the data."},
        {"ٹوکن کی چابی والی فائل اس صارف کی اپنی نہیں، یا کسی اور فائل کا لنک ہے، اس لیے استعمال نہیں ہو گی۔", "The token's key file is not this user's own, or is a link to another file, so it is not used."},
        {"آج کی ڈیٹا کاپی (بیک اپ) نہیں بن سکی۔ فروخت جاری رکھیں؛ ایپ اگلی بار کھلنے پر یا اگلے دن پھر کوشش کرے گی۔", "Today's copy of the data (backup) could not be made. Go on selling; the app tries again when it next starts or the next day."},
        {"ویب سائٹ کا جواب حد سے بڑا تھا، اس لیے روک دیا گیا۔", "The website's answer was larger than the till accepts and was stopped."},
        {"ویب سائٹ سے جواب بہت آہستہ آ رہا تھا، اس لیے روک دیا گیا۔ بعد میں دوبارہ کوشش کریں۔", "The website's answer came too slowly and was stopped. Try again later."},
    };
    // clang-format on
    return table;
}

}  // namespace quendrix
