// The till's search results: the places the screen's rows stand for, and the rows on screen
// kept from one search to the next (an emptied box destroys none), a row scrolled into view
// showing its own result, and the highlight scrolled into view.
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include "app/controller/app_controller.h"
#include "app/models/till_model.h"
#include "app/models/till_results_model.h"
#include "core/sales/catalog.h"
#include "support/app_harness.h"

using namespace quendrix;
using namespace quendrix::testing;

namespace {

// More of each fruit than the search returns, so the list scrolls.
constexpr int kEach = 35;

void seedFruit(LocalStore& s) {
    s.put("payment_method", {{"id", "pm-cash"}, {"name", "نقد"}, {"kind", "cash"}});
    int n = 0;
    for (const char* fruit : {"Apple", "Banana"}) {
        for (int i = 0; i < kEach; ++i, ++n) {
            const std::string id = std::to_string(n);
            s.put("product",
                  {{"id", "p" + id}, {"name", std::string(fruit) + " " + std::to_string(i)}});
            s.put("product_variant",
                  {{"id", "v" + id}, {"product_id", "p" + id}, {"sale_price", 10 + n}});
        }
    }
}

TillResultRow row(const char* title, const char* price) {
    return {QString::fromLatin1(title), QStringLiteral("X"), QString::fromLatin1(title), QString(),
            QString::fromLatin1(price)};
}

std::vector<TillResultRow> rows(int n) {
    std::vector<TillResultRow> all;
    for (int i = 0; i < n; ++i) all.push_back(row("R", qPrintable(QString::number(i))));
    return all;
}

QRectF sceneRect(QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

}  // namespace

class TillResultsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppHarness> h;

    TillModel* till() { return h->app().till(); }
    QQuickItem* quick(const QString& name) { return qobject_cast<QQuickItem*>(h->item(name)); }
    QQuickItem* resultRow(int i) { return quick(QStringLiteral("tillResult%1").arg(i)); }

    void openTill() {
        h = std::make_unique<AppHarness>();
        h->seedLinked();
        seedFruit(h->store());
        h->create();
        h->app().handleOffline();
        QVERIFY(h->start());
        QVERIFY(h->openTill());
        QVERIFY(h->waitFor([&] { return !till()->catalogueLoading(); }));
    }

    // Escape empties the box, as a cashier starts the next search.
    void emptyTheBox() {
        QTest::keyClick(h->quickWindow(), Qt::Key_Escape);
        QVERIFY(h->text(QStringLiteral("tillSearch")).isEmpty());
        QCOMPARE(till()->resultRows()->count(), 0);
    }

    // Each result on its row, in order, and the rows past the last hidden.
    void checkRowsShowResults() {
        const QVariantList results = till()->results();
        QVERIFY(!results.isEmpty());
        for (int i = 0; i < static_cast<int>(kMaxSearchResults); ++i) {
            QQuickItem* r = resultRow(i);
            QVERIFY(r);
            QCOMPARE(r->isVisible(), i < results.size());
        }
        QCOMPARE(resultRow(0)->property("title").toString(),
                 results.at(0).toMap().value("title").toString());
    }

  private Q_SLOTS:
    void cleanup() { h.reset(); }

    void placesShowTheRowsAndTellOnlyOfChanges() {
        TillResultsModel model;
        QCOMPARE(model.places().size(), static_cast<qsizetype>(kMaxSearchResults));
        QSignalSpy counted(&model, &TillResultsModel::countChanged);
        QSignalSpy first(model.places().at(0), SIGNAL(changed()));
        QSignalSpy third(model.places().at(2), SIGNAL(changed()));
        QSignalSpy fourth(model.places().at(3), SIGNAL(changed()));

        model.setRows({row("Milk", "120"), row("Bread", "90"), row("Eggs", "300")});
        QCOMPARE(model.count(), 3);
        QCOMPARE(counted.count(), 1);
        QVERIFY(model.place(2)->shown());
        QCOMPARE(model.place(2)->title(), QStringLiteral("Eggs"));
        QVERIFY(!model.place(3)->shown());
        QCOMPARE(fourth.count(), 0);  // hidden it was, hidden it stays

        // The next keystroke: only the row that differs changes.
        model.setRows({row("Milk", "120"), row("Bread", "95"), row("Eggs", "300")});
        QCOMPARE(model.place(1)->price(), QStringLiteral("95"));
        QCOMPARE(first.count(), 1);
        QCOMPARE(third.count(), 1);
        QCOMPARE(counted.count(), 1);

        // Emptied and filled again with the same rows: each place is hidden and shown.
        model.setRows({});
        QCOMPARE(model.count(), 0);
        QVERIFY(!model.place(0)->shown());
        QCOMPARE(model.place(0)->title(), QStringLiteral("Milk"));
        model.setRows({row("Milk", "120")});
        QVERIFY(model.place(0)->shown());
        QCOMPARE(first.count(), 3);
        QCOMPARE(counted.count(), 3);
        QCOMPARE(model.place(-1), nullptr);
        QCOMPARE(model.place(static_cast<int>(kMaxSearchResults)), nullptr);
    }

    void moreRowsThanPlacesAddPlacesAndKeepThem() {
        TillResultsModel model;
        QSignalSpy placesChanged(&model, &TillResultsModel::placesChanged);
        const int many = static_cast<int>(kMaxSearchResults) + 5;
        model.setRows(rows(many));
        QCOMPARE(placesChanged.count(), 1);
        QCOMPARE(model.count(), many);
        QCOMPARE(model.places().size(), many);
        QCOMPARE(model.place(many - 1)->price(), QString::number(many - 1));
        model.setRows(rows(2));
        QCOMPARE(model.places().size(), many);
        QVERIFY(!model.place(many - 1)->shown());
        QCOMPARE(placesChanged.count(), 1);
    }

    void rowsOnScreenOutliveAnEmptiedBox() {
        openTill();
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("apple"));
        QCOMPARE(till()->resultRows()->count(), static_cast<int>(kMaxSearchResults));
        checkRowsShowResults();
        const QPointer<QQuickItem> first = resultRow(0);
        const QPointer<QQuickItem> last = resultRow(static_cast<int>(kMaxSearchResults) - 1);

        emptyTheBox();
        QVERIFY(h->waitIdle());
        QVERIFY(!h->shown(QStringLiteral("tillResults")));
        QVERIFY(!h->shown(QStringLiteral("tillResult0")));

        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("banana 1"));
        QVERIFY(h->waitIdle());
        QVERIFY2(first && last, "a row was destroyed when the results emptied");
        QCOMPARE(resultRow(0), first.data());
        checkRowsShowResults();
        QVERIFY(first->property("title").toString().startsWith(QStringLiteral("Banana 1")));
        // A click on a row kept from the earlier search adds that row's result.
        h->click(QStringLiteral("tillResult0"));
        QCOMPARE(till()->lineCount(), 1);
    }

    void aRowScrolledIntoViewShowsItsOwnResult() {
        openTill();
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("apple"));
        QVERIFY(h->waitIdle());
        emptyTheBox();
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("banana"));
        QVERIFY(h->waitIdle());
        const int count = till()->resultRows()->count();
        QCOMPARE(count, static_cast<int>(kMaxSearchResults));
        QQuickItem* list = quick(QStringLiteral("tillResults"));
        QQuickItem* lastRow = resultRow(count - 1);
        QVERIFY(list && lastRow);
        // The column places its rows before the next frame.
        QVERIFY2(
            h->waitFor([&] { return list->property("contentHeight").toDouble() > list->height(); }),
            "the list does not scroll at this window size");

        // Up from no highlight goes to the last result; the list scrolls to show it whole.
        QTest::keyClick(h->quickWindow(), Qt::Key_Up);
        QCOMPARE(till()->highlighted(), count - 1);
        const auto inView = [&] {
            const QRectF view = sceneRect(list);
            const QRectF r = sceneRect(lastRow);
            return r.top() >= view.top() - 0.5 && r.bottom() <= view.bottom() + 0.5;
        };
        QVERIFY2(h->waitFor(inView), qPrintable(QStringLiteral("row at %1 in view %2..%3")
                                                    .arg(sceneRect(lastRow).top())
                                                    .arg(sceneRect(list).top())
                                                    .arg(sceneRect(list).bottom())));
        QVERIFY(lastRow->property("highlighted").toBool());
        QCOMPARE(lastRow->property("title").toString(),
                 till()->results().at(count - 1).toMap().value("title").toString());
        QCOMPARE(lastRow->property("price").toString(),
                 till()->results().at(count - 1).toMap().value("price").toString());

        // Enter adds the result of the row shown highlighted.
        const QString variant =
            till()->results().at(count - 1).toMap().value("variantId").toString();
        QTest::keyClick(h->quickWindow(), Qt::Key_Return);
        QCOMPARE(till()->lineCount(), 1);
        QCOMPARE(QString::fromStdString(till()->bill().lines()[0].variantId), variant);
    }

    void fewerResultsBringAScrolledListBackToItsRows() {
        openTill();
        h->typeText(QStringLiteral("tillSearch"), QStringLiteral("banana"));
        QTest::keyClick(h->quickWindow(), Qt::Key_Up);
        QVERIFY(h->waitIdle());
        QQuickItem* list = quick(QStringLiteral("tillResults"));
        QVERIFY(list->property("contentY").toDouble() > 0);

        h->typeText(QStringLiteral("tillSearch"), QStringLiteral(" 3"));
        QVERIFY(h->waitIdle());
        QVERIFY(till()->resultRows()->count() < static_cast<int>(kMaxSearchResults));
        // The column places its rows at the next frame, which a loaded machine may be slow to
        // draw: the list is back at its top once it is as tall as its rows.
        QVERIFY(h->waitFor([&] {
            return list->height() < list->property("mostHeight").toDouble() &&
                   list->height() == list->property("contentHeight").toDouble() &&
                   list->property("contentY").toDouble() == 0.0;
        }));
        QCOMPARE(list->height(), list->property("contentHeight").toDouble());
        QCOMPARE(list->property("contentY").toDouble(), 0.0);
        checkRowsShowResults();
        QVERIFY(resultRow(0)->property("title").toString().startsWith(QStringLiteral("Banana 3")));
    }
};

QTEST_MAIN(TillResultsTest)
#include "till_results_test.moc"
