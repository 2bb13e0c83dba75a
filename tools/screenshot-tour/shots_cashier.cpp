// Shots of the cashier lock: the lock screen with a wrong PIN refused, and the managing
// screen with cashiers with and without a PIN.
#include "app/controller/app_controller.h"
#include "app/models/cashier_lock_model.h"
#include "core/cashier/cashier_book.h"
#include "tools/screenshot-tour/tour.h"

using quendrix::tour::TourContext;

namespace {

void seedCashiers(TourContext& t) {
    quendrix::CashierBook book;
    setCashierPin(book, addCashier(book, "عمران").id, "2580");
    setCashierPin(book, addCashier(book, "Sara Ahmed").id, "1357");
    addCashier(book, "بلال");
    writeCashierBook(t.store(), book);
}

}  // namespace

QUENDRIX_TOUR_SHOT("cashier-lock", [](TourContext& t) {
    t.seedLinked();
    seedCashiers(t);
    t.start();
    quendrix::CashierLockModel* lock = t.app().lock();
    lock->setChosen(1);
    lock->unlock(QStringLiteral("0000"));
});

QUENDRIX_TOUR_SHOT("cashier-manage", [](TourContext& t) {
    t.seedLinked();
    seedCashiers(t);
    t.start();
    quendrix::CashierLockModel* lock = t.app().lock();
    lock->unlock(QStringLiteral("2580"));
    t.app().navigate(QStringLiteral("cashiers"));
    lock->setPin(QString::fromStdString(quendrix::readCashierBook(t.app().store()).cashiers[2].id),
                 QStringLiteral("12"));
});
