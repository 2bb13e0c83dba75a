// The till at every width from the window's minimum up (and the 700 px of the tour): every
// control and column inside the window, a long bill scrolling only its lines (the search
// box, the totals and Save stay in view) and the newest line scrolled into view.
#include <QQuickItem>
#include <QtTest>

#include "app/controller/app_controller.h"
#include "app/controller/language.h"
#include "app/models/till_model.h"
#include "support/app_harness.h"

using namespace quendrix;
using namespace quendrix::testing;

namespace {

constexpr int kLines = 40;

void seedManyProducts(LocalStore& s) {
    s.put("payment_method", {{"id", "pm-cash"}, {"name", "نقد"}, {"kind", "cash"}});
    s.put("payment_method", {{"id", "pm-card"}, {"name", "کارڈ"}, {"kind", "card"}});
    for (int i = 0; i < kLines + 1; ++i) {
        const std::string n = std::to_string(i);
        s.put("product", {{"id", "p" + n}, {"name", "Basmati rice, extra long grain " + n}});
        s.put("product_variant", {{"id", "v" + n},
                                  {"product_id", "p" + n},
                                  {"name", "5 kg"},
                                  {"barcode", std::to_string(1000 + i)},
                                  {"sale_price", 12345.5}});
    }
}

QRectF sceneRect(QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

}  // namespace

class TillLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppHarness> h;

    QQuickItem* quick(const QString& name) {
        auto* item = qobject_cast<QQuickItem*>(h->item(name));
        if (!item) qWarning("no item %s", qPrintable(name));
        return item;
    }

    // The window at `width` × `height`, the till open with its catalogue.
    void openTill(const QString& language, int width, int height) {
        h = std::make_unique<AppHarness>();
        h->seedLinked();
        seedManyProducts(h->store());
        h->setPreference(QString::fromLatin1(Language::kKey), language);
        h->create();
        h->app().handleOffline();
        h->quickWindow()->setMinimumSize(QSize(1, 1));
        h->quickWindow()->resize(width, height);
        QVERIFY(h->start());
        QVERIFY(h->openTill());
        QVERIFY(h->waitFor([&] { return !h->app().till()->catalogueLoading(); }));
    }

    // Within the window across, and down to the dock (or the window's foot).
    void checkInView(const QString& name) {
        QQuickItem* item = quick(name);
        QVERIFY2(item && item->isVisible(), qPrintable(name));
        const QRectF r = sceneRect(item);
        const QQuickWindow* w = h->quickWindow();
        double foot = w->height();
        if (h->shown(QStringLiteral("dock"))) foot = sceneRect(quick(QStringLiteral("dock"))).top();
        QVERIFY2(r.left() >= -0.5 && r.right() <= w->width() + 0.5 && r.top() >= -0.5 &&
                     r.bottom() <= foot + 0.5,
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7 (foot %8)")
                                .arg(name)
                                .arg(r.x())
                                .arg(r.y())
                                .arg(r.width())
                                .arg(r.height())
                                .arg(w->width())
                                .arg(w->height())
                                .arg(foot)));
    }

  private Q_SLOTS:
    void cleanup() { h.reset(); }

    void aLongBillKeepsSearchTotalsAndSaveInView_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        for (const char* language : {"ur", "en"}) {
            const QString l = QString::fromLatin1(language);
            QTest::addRow("%s, 700 px (the tour's narrow window)", language) << l << 700 << 800;
            // The window's minimum width, as tall as a 1366×768 screen leaves it.
            QTest::addRow("%s, 900 px (the window's minimum)", language) << l << 900 << 700;
            QTest::addRow("%s, 1000 px", language) << l << 1000 << 700;
            QTest::addRow("%s, 1280 px", language) << l << 1280 << 800;
        }
    }
    void aLongBillKeepsSearchTotalsAndSaveInView() {
        QFETCH(QString, language);
        QFETCH(int, width);
        QFETCH(int, height);
        openTill(language, width, height);
        TillModel* till = h->app().till();
        for (int i = 0; i < kLines - 1; ++i) {
            till->setQuery(QString::number(1000 + i));
            QVERIFY(till->enter());
        }
        // The last one as a cashier scans it, with the focus in the search box.
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("%1\n").arg(1000 + kLines - 1));
        QCOMPARE(till->lineCount(), kLines);
        QTest::qWait(100);  // the view scrolls to the new line after the layout

        // Nothing but the lines scrolls: the page fits the window.
        auto* pageView = qobject_cast<QQuickItem*>(h->item(QStringLiteral("page")));
        QVERIFY(pageView);
        QVERIFY2(pageView->property("contentHeight").toDouble() <= pageView->height() + 1,
                 qPrintable(QStringLiteral("page %1 high in %2")
                                .arg(pageView->property("contentHeight").toDouble())
                                .arg(pageView->height())));
        const QStringList inView{"tillSearch",   "tillHold",        "tillClear",
                                 "tillCustomer", "tillNewCustomer", "tillBillDiscount",
                                 "tillMethod",   "tillReceived",    "tillTotal",
                                 "tillSave",     "tillSaveAndPrint"};
        for (const QString& name : inView) checkInView(name);

        // The newest line is in view, inside the lines' own view, with all its columns.
        const QString last = QString::number(kLines - 1);
        QQuickItem* lines = quick(QStringLiteral("tillLines"));
        QVERIFY(lines);
        const QRectF view = sceneRect(lines);
        QQuickItem* newest = quick(QStringLiteral("tillLine") + last);
        QVERIFY(newest);
        const QRectF line = sceneRect(newest);
        QVERIFY2(line.top() >= view.top() - 0.5 && line.bottom() <= view.bottom() + 0.5,
                 qPrintable(QStringLiteral("line %1..%2 in view %3..%4")
                                .arg(line.top())
                                .arg(line.bottom())
                                .arg(view.top())
                                .arg(view.bottom())));
        for (const char* column :
             {"tillQty", "tillPrice", "tillDiscount", "tillLineTotal", "tillRemove"})
            checkInView(QString::fromLatin1(column) + last);
        // The name keeps room to be read beside the number columns.
        const QRectF qty = sceneRect(quick(QStringLiteral("tillQty") + last));
        const double nameRoom = std::max(qty.left() - line.left(), line.right() - qty.right()) - 12;
        QVERIFY2(nameRoom >= 120, qPrintable(QString::number(nameRoom)));
        // The line total shows whole ("12,345.5" is not elided).
        auto* total = quick(QStringLiteral("tillLineTotal") + last);
        QVERIFY(!total->property("truncated").toBool());
    }

    // On the tour's narrow window two payment parts make the bill taller than the room, so
    // the page scrolls by itself to what the cashier works on: Save above the dock when a
    // part comes, the search box when a search is typed, the received amount and Save when
    // F4 moves the keyboard there, and no empty page once the parts go.
    void aSplitBillOnANarrowWindowScrollsToWhatTheCashierWorksOn_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("ur") << QStringLiteral("ur");
        QTest::newRow("en") << QStringLiteral("en");
    }
    void aSplitBillOnANarrowWindowScrollsToWhatTheCashierWorksOn() {
        QFETCH(QString, language);
        openTill(language, 700, 800);
        TillModel* till = h->app().till();
        for (int i = 0; i < 3; ++i) {
            till->setQuery(QString::number(1000 + i));
            QVERIFY(till->enter());
        }
        h->click(QStringLiteral("tillSplit"));
        h->click(QStringLiteral("tillSplit"));
        QCOMPARE(till->otherPayments().size(), 2);
        QTest::qWait(100);
        auto* pageView = qobject_cast<QQuickItem*>(h->item(QStringLiteral("page")));
        QVERIFY(pageView);
        // The bill no longer fits: this is the case where Save went under the dock.
        QVERIFY(pageView->property("contentHeight").toDouble() > pageView->height() + 1);
        for (const char* name : {"tillOtherAmount1", "tillTotal", "tillSave", "tillSaveAndPrint"})
            checkInView(QString::fromLatin1(name));

        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("Basmati"));
        QTest::qWait(50);
        checkInView(QStringLiteral("tillSearch"));

        QTest::keyClick(h->quickWindow(), Qt::Key_F4);
        QTest::qWait(50);
        QVERIFY(quick(QStringLiteral("tillReceived"))->hasActiveFocus());
        for (const char* name : {"tillReceived", "tillSave"})
            checkInView(QString::fromLatin1(name));

        h->click(QStringLiteral("tillOtherRemove1"));
        h->click(QStringLiteral("tillOtherRemove0"));
        QCOMPARE(till->otherPayments().size(), 0);
        QTest::qWait(100);
        QVERIFY(pageView->property("contentY").toDouble() <=
                std::max(0.0, pageView->property("contentHeight").toDouble() - pageView->height()) +
                    0.5);
        for (const char* name : {"tillSearch", "tillSave"}) checkInView(QString::fromLatin1(name));
    }
};

QTEST_MAIN(TillLayoutTest)
#include "till_layout_test.moc"
